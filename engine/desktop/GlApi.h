// The OpenGL API as the renderer uses it, one source for two targets: desktop OpenGL 3.3 core
// (functions loaded by libepoxy) and WebGL2 / OpenGL ES 3.0 (headers from emscripten in the web
// build). The renderer keeps to what both have: no clamp-to-border, no polygon modes, no texture
// read-back, no 1D textures, no glDrawBuffer (glDrawBuffers instead), only sized formats that ES 3.0
// renders and filters. The desktop build may also run on an ES 3 context (tests do, to check the
// web's shaders on this machine's driver): which one is current is asked of the context.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#else
#include <epoxy/gl.h>
#endif

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

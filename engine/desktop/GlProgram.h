// A linked GLSL program, and a few GL helpers the renderers share.
#pragma once

#include "engine/desktop/GlApi.h"

#include <string>

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on failure `error` holds the driver's log. The sources have no version
    // line: the current context's (GlslHeader) goes first.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    GLuint Id() const { return id_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void Use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
};

// True when the current context is OpenGL ES (WebGL2 in a browser), false for desktop OpenGL.
bool GlIsEs();
// The first lines of every shader for the current context: "#version 330 core", or for ES
// "#version 300 es" with the default precisions ES asks for (high: shadow-map depths and world
// positions need it).
const char* GlslHeader();
// Whether the current context offers the extension (for example "GL_EXT_texture_filter_anisotropic").
bool GlHasExtension(const char* name);

} // namespace engine

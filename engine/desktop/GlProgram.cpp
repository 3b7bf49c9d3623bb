/*
 * Turns pairs of GLSL sources into linked programs for whichever context is current. Build
 * compiles each source through Compile, which puts GlslHeader's lines in front, then links; a
 * failure deletes what was made so far and passes the driver's log up. The GL calls here, the
 * destructor's among them, need the context current.
 */
#include "engine/desktop/GlProgram.h"

#include <cstring>
#include <vector>

namespace engine {

namespace {

// Returns 0 with the driver's log filled in on failure; the caller owns a shader that compiled.
GLuint Compile(GLenum type, const char* source, std::string& log)
{
    const GLuint s = glCreateShader(type);
    // The header goes first because #version has to come before the rest of the source.
    const char* parts[2] = {GlslHeader(), source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        // The length counts the closing zero; a length of 0 still gets one zeroed byte, so the log
        // reads as an empty string.
        std::vector<char> buf(static_cast<size_t>(n > 0 ? n : 1));
        glGetShaderInfoLog(s, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
        log = buf.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

bool GlIsEs()
{
#ifdef __EMSCRIPTEN__
    return true;
#else
    return !epoxy_is_desktop_gl();
#endif
}

const char* GlslHeader()
{
    if (!GlIsEs()) return "#version 330 core\n";
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}

bool GlHasExtension(const char* name)
{
    GLint n = 0;
    // Core contexts list extensions one by one; they no longer offer the single string.
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}

GlProgram::~GlProgram()
{
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error)
{
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Detached, the shaders are deleted now rather than with the program: the driver frees their
    // sources and compiled forms, which the linked program no longer needs.
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
        std::vector<char> buf(static_cast<size_t>(n > 0 ? n : 1));
        glGetProgramInfoLog(p, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
        glDeleteProgram(p);
        error = std::string(name) + " program: " + buf.data();
        return false;
    }
    // The old program goes only once the new one has linked, so a failed Build leaves it usable;
    // after a success, uniform locations must be asked for again.
    if (id_) glDeleteProgram(id_);
    id_ = p;
    return true;
}

} // namespace engine

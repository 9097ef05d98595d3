/*
 * Turns GLSL sources into a linked program. Both stages go through Compile, which throws on
 * failure; the two-source BuildProgram makes the vertex shader itself and hands it to the other
 * overload, which leaves that shader for its caller to delete. A GL context must be current on the
 * calling thread.
 */
#include "render/GlProgram.h"

#include <stdexcept>
#include <string>

namespace Vintrel::Render {
namespace {

GLuint Compile(const char* name, GLenum stage, const char* source) {
    const GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        // The log has to be read before the shader is deleted; text beyond 2047 characters is cut
        // off.
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader ") + name +
                                 (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 " does not compile: " + log);
    }
    return s;
}

}  // namespace

GLuint CompileVertexShader(const char* name, const char* source) {
    return Compile(name, GL_VERTEX_SHADER, source);
}

GLuint BuildProgram(const char* name, GLuint vertexShader, const char* fragmentSource) {
    const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint p = glCreateProgram();
    glAttachShader(p, vertexShader);
    glAttachShader(p, fs);
#if !defined(__EMSCRIPTEN__)
    // So that the driver can hand back its binary for the program cache.
    glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    glLinkProgram(p);
    // While attached it is only flagged for deletion and goes with the program, so the failure
    // path below need not free it.
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error(std::string("shader ") + name + " does not link: " + log);
    }
    return p;
}

GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = CompileVertexShader(name, vertexSource);
    try {
        const GLuint p = BuildProgram(name, vs, fragmentSource);
        glDeleteShader(vs);
        return p;
    } catch (...) {
        // A failed fragment compile or link lands here, where the vertex shader is still ours.
        glDeleteShader(vs);
        throw;
    }
}

}  // namespace Vintrel::Render

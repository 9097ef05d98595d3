#pragma once
// Compiling and linking GLSL ES 3.00 programs, with the driver's log in the error.

#include <GLES3/gl3.h>

namespace Vintrel::Render {

// Throws std::runtime_error naming the program and quoting the compiler's log.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

// A vertex shader compiled once for several programs (each BuildProgram below links it). The
// caller deletes it after the last link; the programs keep it until they are deleted.
GLuint CompileVertexShader(const char* name, const char* source);
GLuint BuildProgram(const char* name, GLuint vertexShader, const char* fragmentSource);

}  // namespace Vintrel::Render

#pragma once
// Compiling and linking GLSL ES 3.00 programs, with the driver's log in the error.

#include <GLES3/gl3.h>

namespace Vintrel::Render {

// Throws std::runtime_error naming the program and quoting the compiler's log.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

}  // namespace Vintrel::Render

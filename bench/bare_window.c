/* The yardstick of bench/launch_first_frame.sh: a window opened with the hints the game's
 * window uses for a counted run (OpenGL ES 3.0, hidden, 540 x 960, 4 samples, a 24-bit depth
 * buffer, no vsync), one cleared frame drawn and shown, and the window closed. The window system
 * is readied as the game readies it (Render::PrepareWindowSystem): the input method gets an
 * empty compose table unless one is named, so that neither pays for the system's table. */
#define _POSIX_C_SOURCE 200112L
#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <stdio.h>
#include <stdlib.h>

int main(void) {
    const char* compose = getenv("XCOMPOSEFILE");
    if (!compose || !*compose)
        setenv("XCOMPOSEFILE", "/dev/null", 1);
    if (!glfwInit()) {
        fprintf(stderr, "bare_window: cannot start GLFW\n");
        return 1;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 4);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    GLFWwindow* window = glfwCreateWindow(540, 960, "vintrel", NULL, NULL);
    if (!window) {
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        window = glfwCreateWindow(540, 960, "vintrel", NULL, NULL);
    }
    if (!window) {
        fprintf(stderr, "bare_window: cannot open an OpenGL ES 3.0 window\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    glfwPollEvents();
    glClearColor(0.68f, 0.86f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(window);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}

/*
 * Opens a GLFW window with an OpenGL ES 3.0 context and turns its callbacks into queued input
 * events. The constructor starts GLFW, creates the window and then ties the callbacks to the queue
 * through the window's user pointer. PollEvents hands over what the queue holds and empties it,
 * and the destructor takes down the window and GLFW together. PrepareWindowSystem has to run
 * before a window is opened, since it changes the environment that the window system reads.
 */
#include "render/Window.h"

#include <cstdlib>
#include <stdexcept>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "render/HeapPrimer.h"

namespace Vintrel::Render {
namespace {

std::string LastGlfwError() {
#if defined(__EMSCRIPTEN__)
    return "the browser offers no WebGL 2";  // its GLFW keeps no error text
#else
    // GLFW owns the text and keeps it only until the next error or its termination, so it is
    // returned as a copy. Asking also clears the error: a second call would give "unknown reason".
    const char* description = nullptr;
    glfwGetError(&description);
    return description ? description : "unknown reason";
#endif
}

// Works only once the constructor has set the user pointer. GLFW keeps a bare pointer to the
// Window's member, so the Window must stay at its address for as long as callbacks can run.
InputQueue& Queue(GLFWwindow* w) {
    return *static_cast<InputQueue*>(glfwGetWindowUserPointer(w));
}

void InstallCallbacks(GLFWwindow* w) {
    glfwSetMouseButtonCallback(w, [](GLFWwindow* win, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT)
            return;
        // The button callback carries no position, so the cursor is asked for it, in the same
        // window coordinates that the move callback delivers.
        double x, y;
        glfwGetCursorPos(win, &x, &y);
        Queue(win).PrimaryButton(action == GLFW_PRESS, x, y);
    });
    glfwSetCursorPosCallback(
        w, [](GLFWwindow* win, double x, double y) { Queue(win).CursorMoved(x, y); });
    glfwSetWindowFocusCallback(
        w, [](GLFWwindow* win, int focused) { Queue(win).FocusChanged(focused == GLFW_TRUE); });
    glfwSetWindowIconifyCallback(w, [](GLFWwindow* win, int iconified) {
        Queue(win).IconifiedChanged(iconified == GLFW_TRUE);
    });
    glfwSetWindowCloseCallback(w, [](GLFWwindow* win) { Queue(win).CloseRequested(); });
    glfwSetFramebufferSizeCallback(w, [](GLFWwindow* win, int width, int height) {
        Queue(win).FramebufferResized(width, height);
    });
}

}  // namespace

void PrepareWindowSystem() {
#if !defined(__EMSCRIPTEN__)
    // An empty variable counts as unset; a value the user gave is left alone.
    if (const char* compose = std::getenv("XCOMPOSEFILE"); !compose || !*compose)
        setenv("XCOMPOSEFILE", "/dev/null", 1);
#endif
}

Window::Window(const WindowOptions& options) {
    if (options.width <= 0 || options.height <= 0) {
        throw std::runtime_error("window size must be positive, got " +
                                 std::to_string(options.width) + " x " +
                                 std::to_string(options.height));
    }
    // The result is kept rather than tested at once, so that the primer is released even when the
    // start failed and the constructor throws.
    const bool started = glfwInit() == GLFW_TRUE;
    // Starting the window system was mostly waiting for the display server's answers, beside
    // which the primer readied the heap; opening the window is the driver's own work.
    if (options.heapPrimer)
        options.heapPrimer->Release();
    if (!started)
        throw std::runtime_error("cannot start GLFW: " + LastGlfwError());
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, options.samples);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    window_ =
        glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    if (!window_) {
        // Some drivers offer OpenGL ES only through EGL.
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        // The other hints still hold from the first attempt; only the way the context is created
        // differs.
        window_ = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr,
                                   nullptr);
    }
    if (!window_) {
        // The reason is fetched before GLFW shuts down. A constructor that throws gets no
        // destructor call, so glfwTerminate has to be called here.
        const std::string why = LastGlfwError();
        glfwTerminate();
        throw std::runtime_error("cannot open an OpenGL ES 3.0 window: " + why);
    }
    glfwMakeContextCurrent(window_);
    // The swap interval belongs to the current context, so this must follow
    // glfwMakeContextCurrent.
    glfwSwapInterval(options.vsync ? 1 : 0);
    glfwSetWindowUserPointer(window_, &input_);
    int ww, wh, fw, fh;
    glfwGetWindowSize(window_, &ww, &wh);
    glfwGetFramebufferSize(window_, &fw, &fh);
    // Window units and framebuffer pixels can differ, say 540 against 1080 across on a
    // high-density screen, so the queue is told both. This and the user pointer come before the
    // callbacks are installed, which rely on them.
    input_.SetSizes(ww, wh, fw, fh);
    InstallCallbacks(window_);
    glfwSetTime(0);
}

Window::~Window() {
    glfwDestroyWindow(window_);
    glfwTerminate();
}

const std::vector<InputEvent>& Window::PollEvents() {
    // The sizes go in before polling, so that callbacks run by glfwPollEvents find current ones in
    // the queue.
    int ww, wh, fw, fh;
    glfwGetWindowSize(window_, &ww, &wh);
    glfwGetFramebufferSize(window_, &fw, &fh);
    input_.SetSizes(ww, wh, fw, fh);
    glfwPollEvents();
    // In a browser the callbacks run between frames, not inside glfwPollEvents, so the queue is
    // emptied after polling: clearing it before would lose every event.
    polled_ = input_.Events();
    input_.Clear();
    return polled_;
}

bool Window::ShouldClose() const {
    return glfwWindowShouldClose(window_) == GLFW_TRUE;
}

void Window::SwapBuffers() {
    glfwSwapBuffers(window_);
}

int Window::FramebufferWidth() const {
    int w, h;
    glfwGetFramebufferSize(window_, &w, &h);
    return w;
}

int Window::FramebufferHeight() const {
    int w, h;
    glfwGetFramebufferSize(window_, &w, &h);
    return h;
}

void Window::SetTitle(const std::string& title) {
    glfwSetWindowTitle(window_, title.c_str());
}

double Window::Time() const {
    return glfwGetTime();
}

}  // namespace Vintrel::Render

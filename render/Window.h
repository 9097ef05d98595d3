#pragma once
// The game's window with its OpenGL ES 3.0 context, and the input it receives. Hidden windows
// serve tests and screenshots. One window per process at a time.

#include <string>
#include <vector>

#include "render/InputEvent.h"

struct GLFWwindow;

namespace Vintrel::Render {

class HeapPrimer;

struct WindowOptions {
    int width = 540;  // portrait, like a phone
    int height = 960;
    std::string title = "vintrel";
    bool visible = true;
    bool resizable = true;
    int samples = 4;  // multisampling for smooth silhouettes; 0 turns it off
    bool vsync = true;
    // Heap memory being readied on this thread for the driver's buffers and the first frame
    // (HeapPrimer.h), released as soon as the window system has started: a launch starts it
    // before its other threads, so that taking the memory waits for none of them.
    HeapPrimer* heapPrimer = nullptr;
};

// Readies the process for its windows; call it before the process starts any thread (it sets an
// environment variable, which is not safe beside another thread). The game takes no typed text,
// so the window system's input method is given an empty compose table (XCOMPOSEFILE) instead of
// the system's, half a megabyte of text it parses as every window system connection opens
// (about 8 ms of each launch). A compose file the user names is kept.
void PrepareWindowSystem();

class Window {
public:
    // Opens the window and makes its context current; throws std::runtime_error saying why not
    // (no display, no OpenGL ES 3.0).
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Takes the events that arrived since the last call. The reference stays valid until the
    // next call.
    const std::vector<InputEvent>& PollEvents();
    // Where the window's callbacks put their events; other sources of the window's input (the
    // touches of a browser page) add theirs here too.
    InputQueue& input() { return input_; }
    bool ShouldClose() const;
    void SwapBuffers();
    int FramebufferWidth() const;
    int FramebufferHeight() const;
    void SetTitle(const std::string& title);
    // Seconds since the window opened.
    double Time() const;

private:
    GLFWwindow* window_ = nullptr;  // owned; released with glfwDestroyWindow
    InputQueue input_;
    std::vector<InputEvent> polled_;  // what the last PollEvents took
};

}  // namespace Vintrel::Render

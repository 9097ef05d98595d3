// Opening the window: an OpenGL ES 3 context of the asked size, and clear refusals.

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <string>

#include "render/Window.h"

namespace Vintrel::Render {
namespace {

// Opens a window and closes it again at once, returning the message of the refusal. An empty
// string means that the window opened; exceptions other than runtime_error pass through to the
// test.
std::string ErrorOf(const WindowOptions& options) {
    try {
        Window w(options);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(WindowTest, HiddenWindowHasAnEs3ContextOfTheAskedSize) {
    WindowOptions options;
    options.width = 200;
    options.height = 300;
    options.visible = false;
    Window window(options);
    EXPECT_EQ(window.FramebufferWidth(), 200);
    EXPECT_EQ(window.FramebufferHeight(), 300);
    // glGetString answers only for a current context, so this also relies on the Window
    // constructor having made its own context current.
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // rfind with position 0 can match only at the very start, which makes this a prefix test that
    // accepts any minor version of ES 3.
    EXPECT_EQ(version.rfind("OpenGL ES 3.", 0), 0u) << version;
    EXPECT_FALSE(window.ShouldClose());
    for (const InputEvent& e : window.PollEvents()) {
        EXPECT_NE(e.kind, InputEventKind::PointerDown);  // nobody is pressing
    }
    EXPECT_GE(window.Time(), 0);
}

TEST(WindowTest, PreparingTheWindowSystemSkipsOnlyTheSystemsComposeTable) {
    const char* before = std::getenv("XCOMPOSEFILE");
    // Copied because the pointer from getenv may go stale once the variable is changed below.
    // Afterwards `before` serves only to tell whether the variable was set at all.
    const std::string kept = before ? before : "";
    struct Case {
        const char* set;  // nullptr: unset
        const char* after;
    };
    // Unset and empty are treated alike and get the empty table, while a path the user has chosen
    // is left as it is.
    for (const Case& c : {Case{nullptr, "/dev/null"}, Case{"", "/dev/null"},
                          Case{"/home/someone/.XCompose", "/home/someone/.XCompose"}}) {
        if (c.set)
            setenv("XCOMPOSEFILE", c.set, 1);
        else
            unsetenv("XCOMPOSEFILE");
        PrepareWindowSystem();
        const char* now = std::getenv("XCOMPOSEFILE");
        EXPECT_STREQ(now ? now : "(unset)", c.after) << (c.set ? c.set : "(unset)");
    }
    // The last case left a path of its own in the variable, so it is cleared again for the window
    // below to open with /dev/null.
    unsetenv("XCOMPOSEFILE");
    PrepareWindowSystem();
    // The window opens and takes its events with the empty table.
    WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.visible = false;
    Window window(options);
    EXPECT_EQ(window.FramebufferWidth(), 64);
    window.PollEvents();
    EXPECT_FALSE(window.ShouldClose());
    if (before)
        setenv("XCOMPOSEFILE", kept.c_str(), 1);
    else
        unsetenv("XCOMPOSEFILE");
}

TEST(WindowTest, RefusalsSayWhy) {
    WindowOptions bad;
    bad.width = 0;
    // Only the width was changed, so the 960 in the message is the default height.
    EXPECT_NE(ErrorOf(bad).find("window size must be positive, got 0 x 960"), std::string::npos);

    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr) << "run under a display (xvfb-run)";
    // Kept as a copy, since the pointer from getenv need not survive unsetenv.
    const std::string saved = display;
    unsetenv("DISPLAY");
    WindowOptions hidden;
    hidden.visible = false;
    const std::string error = ErrorOf(hidden);
    // Put back before the checks, so that later tests in the same process find their display
    // whatever the outcome here.
    setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_NE(error.find("cannot start GLFW"), std::string::npos) << error;
    EXPECT_NE(error.find("DISPLAY"), std::string::npos) << error;
}

}  // namespace
}  // namespace Vintrel::Render

// The browser build's entry point. The page (shell.html) loads the saved data before main runs
// (pre.js); main starts the game and hands the browser one frame per animation frame. The page
// reaches the game through the plain C functions below (library.js calls them).

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "web/WebGame.h"

extern "C" {
// In library.js.
void vintrel_page_install();
void vintrel_persist_data();
void vintrel_show_error(const char* message);
}

namespace {

using Vintrel::Web::WebGame;

// C functions carry no context, so the page's one game lives here, for the life of the page.
struct Page {
    std::unique_ptr<WebGame> game;
    std::string status;
};

Page& ThePage() {
    static Page page;
    return page;
}

void Fail(const std::string& message) {
    std::fprintf(stderr, "vintrel: %s\n", message.c_str());
    vintrel_show_error(message.c_str());
}

void Frame(void*) {
    Page& page = ThePage();
    try {
        page.game->Frame(emscripten_get_now() / 1000);
        if (page.game->TakeDataChanged())
            vintrel_persist_data();
    } catch (const std::exception& e) {
        emscripten_cancel_main_loop();
        Fail(e.what());
    }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void vintrel_touch(int phase, double id, double x, double y) {
    if (auto& game = ThePage().game; game && phase >= 0 && phase <= 3)
        game->Touch(static_cast<Vintrel::Web::TouchPhase>(phase), static_cast<long>(id), x, y);
}

EMSCRIPTEN_KEEPALIVE void vintrel_page_hidden(int hidden) {
    if (auto& game = ThePage().game)
        game->SetPageHidden(hidden != 0);
}

// The game's state as JSON, for the page's tests; the text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* vintrel_status() {
    Page& page = ThePage();
    page.status = page.game ? page.game->Status() : std::string("{}");
    return page.status.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    std::string error;
    const auto options = Vintrel::Web::ParsePageQuery(argc > 1 ? argv[1] : "", error);
    if (!options) {
        Fail(error);
        return 1;
    }
    Page& page = ThePage();
    try {
        Vintrel::Web::WebGameOptions o;
        o.page = *options;
        o.content = "/content";
        o.dataDirectory = "/data";
        page.game = std::make_unique<WebGame>(o);
    } catch (const std::exception& e) {
        Fail(e.what());
        return 1;
    }
    vintrel_page_install();
    emscripten_set_main_loop_arg(Frame, nullptr, 0, true);
    return 0;
}

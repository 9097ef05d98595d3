#pragma once
// The game in a browser page: the session, its front end and the player's finger, stepped one
// frame per call because the browser wants its thread back after every frame. It opens the
// scene the page asked for, and tells when the data directory needs writing back.
//
//     WebGame game(options);            // throws with the reason when it cannot start
//     every animation frame: game.Frame(secondsSinceLastFrame);
//                            if (game.TakeDataChanged()) write the data directory back;

#include <filesystem>
#include <memory>
#include <string>

#include "web/FirstFinger.h"
#include "web/PageOptions.h"

namespace Vintrel::App {
class Autopilot;
class GameSession;
}  // namespace Vintrel::App

namespace Vintrel::Render {
class FrontEnd;
class InputQueue;
}  // namespace Vintrel::Render

namespace Vintrel::Web {

class DataDirectoryWatch;

struct WebGameOptions {
    PageOptions page;
    std::filesystem::path content;
    std::string dataDirectory;
    int width = 540, height = 960;  // the canvas in device pixels, until the page resizes it
};

class WebGame {
public:
    explicit WebGame(const WebGameOptions& options);
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // One frame of play at `now`, in seconds on the page's clock (from the start of its
    // loading). The game steps by the real time since the last frame; with the autopilot it
    // takes fixed steps instead, so that a run goes as `vintrel simulate` runs it.
    void Frame(double now);
    // A touch of the page, in canvas pixels from the top-left corner.
    void Touch(TouchPhase phase, long id, double x, double y);
    // The page went to the background or came back, as the window's focus does.
    void SetPageHidden(bool hidden);
    // True once after the frames that changed the saved files.
    bool TakeDataChanged();
    // One JSON object of what a test or a person debugging the page wants to see: the scene,
    // the run state, price and records, the runner's position, the texts on screen and when
    // the first frame was drawn.
    std::string Status();

private:
    Render::InputQueue& windowInput();

    std::unique_ptr<App::GameSession> session_;
    std::unique_ptr<Render::FrontEnd> front_;
    std::unique_ptr<App::Autopilot> autopilot_;
    std::unique_ptr<DataDirectoryWatch> watch_;
    FirstFinger finger_;
    bool fixedSteps_ = false;
    int stepsPerFrame_ = 1;
    long frames_ = 0;
    double firstFrame_ = 0, lastFrame_ = 0;
};

}  // namespace Vintrel::Web

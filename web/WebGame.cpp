/*
 * Ties the game session, the front end and the page's calls together. Each Frame polls input,
 * steps the session and presents, while touches and focus changes arrive between frames through
 * the front end's input queue. Input comes from the front end's touches or from the autopilot,
 * which also switches the stepping from real time to fixed steps.
 */
#include "web/WebGame.h"

#include <algorithm>
#include <stdexcept>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/RunObserver.h"
#include "host/Preferences.h"
#include "host/input/ApplicationFocus.h"
#include "host/input/InputService.h"
#include "host/platform/DataDirectory.h"
#include "host/ui/Text.h"
#include "host/ui/TextLabel.h"
#include "nlohmann/json.hpp"
#include "render/FrontEnd.h"
#include "render/InputEvent.h"
#include "run/CollectiblesPriceManager.h"
#include "run/GameplayManager.h"
#include "run/PlayerMovement.h"
#include "web/DataDirectoryWatch.h"

namespace Vintrel::Web {

namespace {

constexpr float kFixedStep = 1.0f / 60;
// A frame the browser held back (a tab in the background, a slow device) is not a leap across
// the track.
constexpr double kLongestStep = 0.1;

}  // namespace

// The page's step count has no effect without the autopilot.
WebGame::WebGame(const WebGameOptions& o)
    : fixedSteps_(o.page.autopilot), stepsPerFrame_(o.page.autopilot ? o.page.steps : 1) {
    session_ = std::make_unique<App::GameSession>(
        App::SessionOptions{o.content, o.dataDirectory, o.page.seed, true});
    Render::FrontEndOptions fo;
    fo.width = o.width;
    fo.height = o.height;
    fo.contentRoot = o.content;
    // The front end is built on the session's world, so session_ is declared first and destroyed
    // last.
    front_ = std::make_unique<Render::FrontEnd>(session_->world(), fo);
    std::string error;
    // Thrown before an input source is set: the destructor, which clears it, does not run for an
    // object whose constructor failed.
    if (!session_->OpenScene(o.page.scene, error))
        throw std::runtime_error(error);
    if (o.page.autopilot) {
        autopilot_ = std::make_unique<App::Autopilot>(session_->world());
        session_->input().SetSource(autopilot_.get());
    } else {
        session_->input().SetSource(&front_->touches());
    }
    // The watch takes its baseline here, so files written earlier in this constructor are not
    // reported as changes.
    watch_ = std::make_unique<DataDirectoryWatch>(session_->dataDirectory(),
                                                  std::vector<std::string>{Host::kLogFileName});
}

// The session's input points into front_ or autopilot_, and both are destroyed before the session,
// so the pointer is cleared first.
WebGame::~WebGame() {
    if (session_)
        session_->input().SetSource(nullptr);
}

Render::InputQueue& WebGame::windowInput() {
    return front_->windowInput();
}

void WebGame::Frame(double now) {
    front_->PollEvents();
    if (fixedSteps_) {
        // With 4 steps a frame, each drawn frame advances the game by 4/60 of a second, whatever
        // the real time was.
        for (int i = 0; i < stepsPerFrame_; ++i)
            session_->Step(kFixedStep);
    } else {
        // The first frame has no predecessor: lastFrame_ is still 0 and the difference would be
        // the page's loading time. Later ones are clamped, so after 5 seconds away the game steps
        // by 0.1, and a clock that ran backwards gives 0.
        session_->Step(frames_ == 0
                           ? kFixedStep
                           : static_cast<float>(std::clamp(now - lastFrame_, 0.0, kLongestStep)));
    }
    front_->Present();
    if (frames_ == 0)
        firstFrame_ = now;
    lastFrame_ = now;
    ++frames_;
}

void WebGame::Touch(TouchPhase phase, long id, double x, double y) {
    // Touches of other fingers end here, so the queue sees a single pointer.
    const std::optional<PointerChange> change = finger_.Touch(phase, id, x, y);
    if (!change)
        return;
    Render::InputQueue& queue = windowInput();
    switch (change->kind) {
        case PointerChange::Kind::Press:
            queue.PrimaryButton(true, change->x, change->y);
            break;
        case PointerChange::Kind::Move:
            queue.CursorMoved(change->x, change->y);
            break;
        case PointerChange::Kind::Release:
            // The finger may lift at a place no move reported, so the cursor goes there before the
            // button is let go.
            queue.CursorMoved(change->x, change->y);
            queue.PrimaryButton(false, change->x, change->y);
            break;
    }
}

void WebGame::SetPageHidden(bool hidden) {
    windowInput().FocusChanged(!hidden);
    // The browser stops calling Frame while the page is hidden, so the game hears of it now
    // rather than from the next frame's events.
    front_->PollEvents();
}

bool WebGame::TakeDataChanged() {
    // Asking also resets the baseline: a caller that ignores a true answer is not told of that
    // change again.
    return watch_->Changed();
}

std::string WebGame::Status() {
    Host::World& world = session_->world();
    auto& store = Host::PreferencesOf(world);
    auto* gameplay = world.FindObjectOfType<GameplayManager>();
    auto* price = world.FindObjectOfType<CollectiblesPriceManager>();
    // A price of 0 can also mean that the scene has no price manager.
    nlohmann::json status = {
        {"scene", world.activeScene().name()},
        {"buildIndex", world.activeScene().buildIndex()},
        {"frames", frames_},
        {"state", App::RunStateName(gameplay)},
        {"price", price ? price->GetCurrentPrice() : 0},
        {"currency", store.GetInt("player_currency", 0)},
        {"levelNumber", store.GetInt("completed_level_number", 1)},
        {"hidden", Host::ApplicationFocusOf(world).isHidden()},
        {"canvas", {front_->framebufferWidth(), front_->framebufferHeight()}},
        {"firstFrameSeconds", firstFrame_},
    };
    // The key is left out in a scene without a runner, so readers must test for it.
    if (auto* movement = world.FindObjectOfType<PlayerMovement>()) {
        const Vector3 p = movement->transform().position();
        status["runner"] = {p.x, p.y, p.z};
    }
    nlohmann::json texts = nlohmann::json::array();
    // Listed by component type, Text before TextLabel, and not by place on the screen.
    for (const Host::Text* t : world.FindObjectsOfType<Host::Text>()) {
        if (t->enabled() && !t->text.empty())
            texts.push_back(t->text);
    }
    for (const Host::TextLabel* t : world.FindObjectsOfType<Host::TextLabel>()) {
        if (t->enabled() && !t->text.empty())
            texts.push_back(t->text);
    }
    status["texts"] = std::move(texts);
    return status.dump();
}

}  // namespace Vintrel::Web

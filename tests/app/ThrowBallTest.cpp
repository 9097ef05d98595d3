// The ball in the main menu, thrown as a player throws it: a touch script's drag goes through
// the input service and the press on the ball's collider to the thrower.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/GameSession.h"
#include "app/TouchScript.h"
#include "gadgets/SwipeThrower.h"
#include "host/World.h"
#include "host/collision/PhysicsService.h"
#include "host/input/ScriptedInput.h"
#include "host/media/Camera.h"
#include "tests/support/RunVintrel.h"

using namespace Vintrel;
using Vintrel::Testing::TempDir;

namespace {

constexpr float kDt = 1.0f / 60;

// The main menu, opened and waiting, with the ball's place on the 1080 x 1920 screen.
struct Menu {
    Menu() : data("menu-ball") {
        session = std::make_unique<App::GameSession>(
            App::SessionOptions{VINTREL_SOURCE_DIR "/content", data.path().string(), 1, false},
            &input);
        std::string error;
        if (!session->OpenScene("Main Menu", error))
            throw std::runtime_error(error);
        session->Step(kDt);
        thrower = session->world().FindObjectOfType<Gameplay::SwipeThrower>();
        if (!thrower)
            throw std::runtime_error("the main menu has no ball to throw");
        const Host::Camera* camera = Host::Camera::Main(session->world());
        ball = camera->WorldToScreenPoint(thrower->transform().position(), 1080, 1920);
    }
    // Plays the script until the ball is thrown (or the script is over); returns the frames
    // played.
    int PlayUntilThrown(const std::string& script) {
        App::AppendTouchScript(input, script, "test script", 60);
        int frames = 0;
        for (; frames < 120 && body().isKinematic; ++frames)
            session->Step(kDt);
        return frames;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            session->Step(kDt);
    }
    std::string Drag(float dx, float dy, float seconds, float fromX = -1, float fromY = -1) const {
        const float x = fromX < 0 ? ball.x : fromX;
        const float y = fromY < 0 ? ball.y : fromY;
        return "0.5 drag " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(x + dx) + " " + std::to_string(y + dy) + " " +
               std::to_string(seconds) + "\n";
    }
    Host::Rigidbody& body() const { return *thrower->rigidBody; }

    TempDir data;
    Host::ScriptedInput input;
    std::unique_ptr<App::GameSession> session;
    Gameplay::SwipeThrower* thrower = nullptr;
    Vector3 ball{};
};

}  // namespace

// The velocity a push gives the ball in the physics step of its release: force x step / mass,
// and a step of gravity.
Vector3 PushedVelocity(Vector3 force, const Host::Rigidbody& body) {
    const float step = Host::PhysicsService::kDefaultFixedDeltaTime;
    return force * (step / body.mass) + Vector3{0, -9.81f * step, 0};
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(ThrowBall, ASwipeAcrossTheBallThrowsItWithTheSwipeAndForwardByItsQuickness) {
    struct Case {
        float dx, dy, seconds;
    };
    for (const Case c : {Case{60, 240, 0.1f}, Case{-90, 150, 0.4f}}) {
        SCOPED_TRACE("swipe of " + std::to_string(c.dx) + ", " + std::to_string(c.dy) +
                     " pixels in " + std::to_string(c.seconds) + " s");
        Menu menu;
        const Vector3 from = menu.body().transform().position();
        menu.PlayUntilThrown(menu.Drag(c.dx, c.dy, c.seconds));
        ASSERT_FALSE(menu.body().isKinematic) << "the swipe did not reach the ball";
        EXPECT_EQ(menu.thrower->startPos, (Vector3{menu.ball.x, menu.ball.y, 0}));
        // Sideways and up by the finger's pixels, forward by 50 over the swipe's length: from
        // the press to the release, which a script's drag makes in the frame after the finger
        // arrives.
        const Vector3 force = menu.thrower->SwipeForce();
        const float held = c.seconds + kDt;
        ExpectNear(force, {c.dx, c.dy, 50 / held}, 1e-3f * 50 / held);
        ExpectNear(menu.body().velocity(), PushedVelocity(force, menu.body()), 0.05f);
        // And it flies: forward, up, and sideways the way the finger went.
        menu.Run(10);
        const Vector3 moved = menu.body().transform().position() - from;
        EXPECT_GT(moved.z, 1.0f);
        EXPECT_GT(moved.y, 0.2f);
        EXPECT_GT(moved.x * c.dx, 0.0f);
    }
}

TEST(ThrowBall, ASwipeThatStartsBesideTheBallLeavesItWhereItIs) {
    Menu menu;
    const Vector3 from = menu.body().transform().position();
    // Pressed on the sky above and to its left, released on the ball.
    menu.PlayUntilThrown(menu.Drag(250, -200, 0.2f, menu.ball.x - 250, menu.ball.y + 200));
    EXPECT_TRUE(menu.body().isKinematic);
    EXPECT_EQ(menu.body().transform().position(), from);
}

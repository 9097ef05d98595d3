/*
 * Checks when coroutine routines start, resume and stop as a World is stepped. StartRoutine runs
 * the body up to its first wait before returning, and each later Step resumes it if its wait is
 * over. The tests read progress from counters and string logs that the routines write through
 * pointers. Those targets must outlive the routines, which is why shared logs are declared before
 * the World.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/World.h"

using namespace Vintrel;
using namespace Vintrel::Host;

namespace {

// Logs each phase it sees so routine resumptions can be placed within the frame.
class PhaseLog : public ComponentOf<PhaseLog> {
public:
    // Must be set before the first Step, since both hooks use it unchecked.
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
};

class Runner : public ComponentOf<Runner> {
public:
    std::vector<std::string> steps;
    Routine WaitThenMark(float seconds) {
        steps.push_back("begin");
        co_await WaitForSeconds{seconds};
        steps.push_back("after");
    }
    Routine FrameByFrame(std::vector<std::string>* log) {
        log->push_back("routine:start");
        co_await NextFrame{};
        log->push_back("routine:next");
        co_await EndOfFrame{};
        log->push_back("routine:end-of-frame");
    }
    // Counts before it waits, so the total is 1 after the start plus 1 for each frame it is
    // resumed in. It has no end of its own and has to be stopped from outside.
    Routine Forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFrame{};
        }
    }
    // Deactivation does not cut the routine off in mid-run: "deactivated" is still logged, and the
    // routine ends at its next wait.
    Routine DeactivateSelf() {
        co_await NextFrame{};
        gameObject().SetActive(false);
        steps.push_back("deactivated");
        co_await NextFrame{};
        steps.push_back("never");
    }
};

}  // namespace

TEST(Routine, RunsAtOnceToItsFirstWaitAndResumesAfterTheUpdatePhase) {
    std::vector<std::string> log;
    World w;
    GameObject& o = w.CreateObject("O");
    o.AddComponent<PhaseLog>().log = &log;
    auto& r = o.AddComponent<Runner>();
    r.StartRoutine(r.FrameByFrame(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"routine:start"}));
    w.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"routine:start", "Update", "routine:next",
                                             "LateUpdate", "routine:end-of-frame"}));
}

TEST(Routine, WaitsScaledSecondsAndNeverResumesAtTimeScaleZero) {
    World w;
    auto& r = w.CreateObject("O").AddComponent<Runner>();
    r.StartRoutine(r.WaitThenMark(1.0f));
    for (int i = 0; i < 9; ++i)
        w.Step(0.1f);
    EXPECT_EQ(r.steps.size(), 1u);  // 0.9 s
    // The tenth step brings the scaled time to about 1.0 s, which ends the wait.
    w.Step(0.1f);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"begin", "after"}));

    World paused;
    paused.time().timeScale = 0;
    auto& p = paused.CreateObject("O").AddComponent<Runner>();
    p.StartRoutine(p.WaitThenMark(1.0f));
    // Ten seconds of unscaled steps, ten times the wait, yet scaled time stands still and the
    // routine stays pending.
    for (int i = 0; i < 600; ++i)
        paused.Step(1.0f / 60);
    EXPECT_EQ(p.steps, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(paused.routines().RunningCount(), 1u);
}

TEST(Routine, StopsForGoodWhenItsObjectIsDeactivatedOrDestroyed) {
    World w;
    int counter = 0;
    GameObject& o = w.CreateObject("O");
    auto& r = o.AddComponent<Runner>();
    r.StartRoutine(r.Forever(&counter));
    w.Step(0.1f);
    EXPECT_EQ(counter, 2);
    o.SetActive(false);
    o.SetActive(true);  // reactivating does not bring it back
    w.Step(0.1f);
    w.Step(0.1f);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(w.routines().RunningCount(), 0u);

    // A fresh counter keeps the second routine apart from the stopped one.
    int second = 0;
    r.StartRoutine(r.Forever(&second));
    w.Destroy(o);
    w.Step(0.1f);  // resumes once in the frame, the destroy comes at its end
    w.Step(0.1f);
    // One from the start and one from the frame that ends in the destroy; the second Step adds
    // nothing.
    EXPECT_EQ(second, 2);
    EXPECT_EQ(w.routines().RunningCount(), 0u);
}

TEST(Routine, ARoutineMayDeactivateItsOwnObject) {
    World w;
    GameObject& o = w.CreateObject("O");
    auto& r = o.AddComponent<Runner>();
    r.StartRoutine(r.DeactivateSelf());
    // The first Step deactivates the object; the other two would expose a wrong resumption by
    // logging "never".
    w.Step(0.1f);
    w.Step(0.1f);
    w.Step(0.1f);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"deactivated"}));
    EXPECT_EQ(w.routines().RunningCount(), 0u);
}

TEST(Routine, DisablingTheComponentDoesNotStopItsRoutines) {
    World w;
    int counter = 0;
    auto& r = w.CreateObject("O").AddComponent<Runner>();
    r.StartRoutine(r.Forever(&counter));
    // Turns off the component while its object stays active, so the count still goes from 1 to 2.
    r.SetEnabled(false);
    w.Step(0.1f);
    EXPECT_EQ(counter, 2);
}

TEST(Routine, StopRoutineAndStartOnInactiveObject) {
    std::vector<std::string> errors;
    World w;
    w.SetLogSink([&](LogLevel, std::string_view m) { errors.emplace_back(m); });
    int counter = 0;
    GameObject& o = w.CreateObject("O");
    auto& r = o.AddComponent<Runner>();
    const RoutineId id = r.StartRoutine(r.Forever(&counter));
    // The body has already counted once during StartRoutine, so stopping it holds the counter at
    // 1.
    r.StopRoutine(id);
    w.Step(0.1f);
    EXPECT_EQ(counter, 1);
    o.SetActive(false);
    // Id 0 reports a refused start. The body does not run at all, so the counter stays at 1, and
    // the refusal logs one message.
    EXPECT_EQ(r.StartRoutine(r.Forever(&counter)), 0u);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(errors.size(), 1u);
}

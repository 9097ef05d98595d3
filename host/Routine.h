#pragma once
// Resumable routines on C++20 coroutines: timed sequences started on a component.
//
//     Routine Blink(Thing& self) {
//         co_await WaitForSeconds{0.5f};   // scaled game time
//         co_await NextFrame{};
//         co_await EndOfFrame{};           // after this frame's rendering
//     }
//     component.StartRoutine(Blink(*this));
//
// The world's RoutineScheduler owns every coroutine frame and destroys it only while it is
// suspended (or finished), never while it runs.

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "host/Coroutine.h"

namespace Vintrel::Host {

using RoutineId = std::uint64_t;

struct WaitForSeconds {
    float seconds;  // scaled: stands still while the time scale is 0
};
struct WaitForRealSeconds {
    float seconds;  // unscaled
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;  // checked once per frame in the routines phase
};

enum class WaitKind : std::uint8_t { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double amount = 0;  // seconds for the timed waits
        std::function<bool()> condition;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w) {
            return Set(WaitKind::Seconds, w.seconds);
        }
        std::suspend_always await_transform(WaitForRealSeconds w) {
            return Set(WaitKind::RealSeconds, w.seconds);
        }
        std::suspend_always await_transform(NextFrame) { return Set(WaitKind::NextFrame, 0); }
        std::suspend_always await_transform(EndOfFrame) { return Set(WaitKind::EndOfFrame, 0); }
        std::suspend_always await_transform(WaitUntil w) {
            condition = std::move(w.condition);
            return Set(WaitKind::Until, 0);
        }

    private:
        std::suspend_always Set(WaitKind k, double a) {
            wait = k;
            amount = a;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_)
            handle_.destroy();  // never started: suspended at its initial point
    }

    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_{};
};

}  // namespace Vintrel::Host

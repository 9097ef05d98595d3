#pragma once
// Animation controller asset: the states an Animator moves through, how long each lasts, what
// follows it, which triggers lead where, and the events raised when a state ends. Stored as a
// JSON file (".controller"):
//     {
//       "defaultState": "Idle",
//       "states": [
//         { "name": "Idle", "duration": 1, "loop": true },
//         { "name": "Pickup", "duration": 0.5, "next": "Idle" },
//         { "name": "Show", "duration": 0.8, "endEvents": ["DestroyEffect"] }
//       ],
//       "transitions": [ { "from": "Idle", "trigger": "pickup", "to": "Pickup" },
//                        { "from": "*", "trigger": "reset", "to": "Idle" } ]
//     }
// "from": "*" is any state. A state without "next" and "loop" holds its last pose.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Asset.h"

namespace Vintrel::Host {

struct AnimatorState {
    std::string name;
    float duration = 1;  // seconds
    bool loop = false;
    std::string next;                    // state entered when this one ends; "" for none
    std::vector<std::string> endEvents;  // operations called on the object's components
    // Simple motion over the state: the object rises this far (world units, from where it
    // stands when the state starts), and fades to this alpha (below 0: no fade).
    float rise = 0;
    float fadeTo = -1;
};

struct AnimatorTransition {
    std::string from;  // a state name, or "*" for any state
    std::string trigger;
    std::string to;
};

class AnimatorController final : public Asset {
public:
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    const AnimatorState* FindState(std::string_view name) const;
    // Throws std::runtime_error naming the path and what is wrong, including names of states
    // that do not exist.
    static std::unique_ptr<AnimatorController> Load(const std::string& path,
                                                    std::string_view bytes);
};

}  // namespace Vintrel::Host

#pragma once
// The page's touches as the game's one finger: the first finger on the screen steers and
// presses; others that land while it is down are ignored, as is a finger that stays after the
// first one lifts, until every finger is up and a new one lands.

#include <cstdint>
#include <optional>

namespace Vintrel::Web {

enum class TouchPhase : std::uint8_t { Start, Move, End, Cancel };

// What the game's pointer does because of one touch, at the touch's position.
struct PointerChange {
    enum class Kind : std::uint8_t { Press, Move, Release } kind;
    double x, y;
    bool operator==(const PointerChange&) const = default;
};

class FirstFinger {
public:
    // One changed touch of a page event, with the browser's identifier of the finger.
    std::optional<PointerChange> Touch(TouchPhase phase, long id, double x, double y);
    bool isDown() const { return active_.has_value(); }

private:
    std::optional<long> active_;
    int others_ = 0;  // fingers down besides the active one
};

}  // namespace Vintrel::Web

#include "web/FirstFinger.h"

namespace Vintrel::Web {

std::optional<PointerChange> FirstFinger::Touch(TouchPhase phase, long id, double x, double y) {
    using Kind = PointerChange::Kind;
    const bool mine = active_ && *active_ == id;
    switch (phase) {
        case TouchPhase::Start:
            if (active_ || others_ > 0) {
                ++others_;
                return std::nullopt;
            }
            active_ = id;
            return PointerChange{Kind::Press, x, y};
        case TouchPhase::Move:
            if (!mine)
                return std::nullopt;
            return PointerChange{Kind::Move, x, y};
        case TouchPhase::End:
        case TouchPhase::Cancel:
            if (!mine) {
                if (others_ > 0)
                    --others_;
                return std::nullopt;
            }
            // A cancelled touch (the system took it for a gesture) lets go where it was, as
            // the window's pointer does when focus goes.
            active_.reset();
            return PointerChange{Kind::Release, x, y};
    }
    return std::nullopt;
}

}  // namespace Vintrel::Web

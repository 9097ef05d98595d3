#pragma once
// Ordered subscriber lists that carry news between components.
//
// Raise calls every subscriber synchronously, in subscription order. Changing the list while
// it is being raised is defined: a subscriber added during a raise is first called by the
// next raise; one removed during a raise is not called afterwards, not even later in the same
// raise. Raises may nest (a subscriber may raise the same notification again).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Vintrel {

// Identifies one subscription; 0 is never handed out.
using SubscriptionId = std::uint64_t;

template <class... Args>
class Notification {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionId Subscribe(Handler handler) {
        const SubscriptionId id = ++lastId_;
        entries_.push_back({id, std::move(handler)});
        return id;
    }

    // Returns false when the id is not (or no longer) subscribed.
    bool Unsubscribe(SubscriptionId id) {
        for (Entry& e : entries_) {
            if (e.id == id && e.handler) {
                e.handler = nullptr;
                ++removed_;
                if (depth_ == 0)
                    Compact();
                return true;
            }
        }
        return false;
    }

    void Raise(Args... args) {
        if (entries_.empty())
            return;
        ++depth_;
        struct DepthGuard {
            Notification* self;
            ~DepthGuard() {
                if (--self->depth_ == 0 && self->removed_ > 0)
                    self->Compact();
            }
        } guard{this};
        // Only the subscribers present when the raise began; indices stay valid because
        // removals during a raise only clear entries and additions append.
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (entries_[i].handler) {
                Handler h = entries_[i].handler;  // a copy: the handler may unsubscribe itself
                h(args...);
            }
        }
    }

    std::size_t SubscriberCount() const { return entries_.size() - removed_; }
    void Clear() {
        for (Entry& e : entries_)
            e.handler = nullptr;
        removed_ = entries_.size();
        if (depth_ == 0)
            Compact();
    }

private:
    struct Entry {
        SubscriptionId id;
        Handler handler;
    };
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
        removed_ = 0;
    }

    std::vector<Entry> entries_;
    SubscriptionId lastId_ = 0;
    std::size_t removed_ = 0;
    int depth_ = 0;
};

// A notification without arguments whose listeners are wired in scene files (a button's
// click, a trigger's designer event); code may subscribe too.
class DesignerEvent : public Notification<> {};

}  // namespace Vintrel

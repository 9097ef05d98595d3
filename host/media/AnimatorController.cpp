/*
 * Reads a controller from JSON and looks its states up by name. Load checks the type and range of
 * each value before it converts it, fills the states, then the transitions and the default, and
 * checks the names they refer to last, when the full list of states is known. A failed check
 * throws, so a caller gets a complete controller or none.
 */
#include "host/media/AnimatorController.h"

#include <optional>
#include <stdexcept>

#include "host/scenefile/Json.h"

namespace Vintrel::Host {

// Returns a pointer into states, so it holds only until that list changes; nullptr when no state
// has the name.
const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const AnimatorState& s : states) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

namespace {

using json = Json;

// Borrows the path, so it must not outlive the string given to Load.
struct Reader {
    const std::string& path;
    // Puts the place between path and problem, as in: state 2: "name" is missing.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw std::runtime_error(path + ": " + where + ": " + what);
    }
    // An absent optional key gives the empty string, which for "next" means no following state. A
    // value of another type fails even when the key is optional.
    std::string String(const json& o, const char* key, const std::string& where,
                       bool required) const {
        if (!o.contains(key)) {
            if (required)
                Fail(where, std::string("\"") + key + "\" is missing");
            return {};
        }
        if (!o[key].is_string())
            Fail(where, std::string("\"") + key + "\" must be a string");
        return o[key].get<std::string>();
    }
};

}  // namespace

std::unique_ptr<AnimatorController> AnimatorController::Load(const std::string& path,
                                                             std::string_view bytes) {
    std::string error;
    const std::optional<json> parsed = ParseJson(bytes, error);
    if (!parsed)
        throw std::runtime_error(path + ": " + error);
    const json& root = *parsed;
    const Reader r{path};
    if (!root.is_object())
        throw std::runtime_error(path + ": expected a JSON object, got " + Quote(root));
    auto c = std::make_unique<AnimatorController>();
    c->SetAssetPath(path);
    // The last test also makes the states.front() below valid.
    if (!root.contains("states") || !root["states"].is_array() || root["states"].empty())
        r.Fail("controller", "\"states\" must be a list with at least one state");
    for (std::size_t i = 0; i < root["states"].size(); ++i) {
        const json& s = root["states"][i];
        const std::string where = "state " + std::to_string(i);
        if (!s.is_object())
            r.Fail(where, "must be an object");
        // Keys that are absent leave the defaults of AnimatorState: 1 second, no loop, no rise, no
        // fade.
        AnimatorState st;
        st.name = r.String(s, "name", where, true);
        if (s.contains("duration")) {
            // The type test must come first: the conversion on the right runs only for a number.
            if (!s["duration"].is_number() || s["duration"].get<float>() < 0)
                r.Fail(where, "\"duration\" must be a number of seconds, 0 or more");
            st.duration = s["duration"].get<float>();
        }
        if (s.contains("loop")) {
            if (!s["loop"].is_boolean())
                r.Fail(where, "\"loop\" must be true or false");
            st.loop = s["loop"].get<bool>();
        }
        st.next = r.String(s, "next", where, false);
        if (s.contains("rise")) {
            // A negative rise is accepted and moves the object down.
            if (!s["rise"].is_number())
                r.Fail(where, "\"rise\" must be a number of world units");
            st.rise = s["rise"].get<float>();
        }
        if (s.contains("fadeTo")) {
            // The range keeps -1, the default for no fade, out of reach of the file.
            if (!s["fadeTo"].is_number() || s["fadeTo"].get<float>() < 0 ||
                s["fadeTo"].get<float>() > 1)
                r.Fail(where, "\"fadeTo\" must be an alpha from 0 to 1");
            st.fadeTo = s["fadeTo"].get<float>();
        }
        if (s.contains("endEvents")) {
            if (!s["endEvents"].is_array())
                r.Fail(where, "\"endEvents\" must be a list of operation names");
            for (const json& e : s["endEvents"]) {
                if (!e.is_string())
                    r.Fail(where, "\"endEvents\" must be a list of operation names");
                st.endEvents.push_back(e.get<std::string>());
            }
        }
        // Comes before the push, or the state would find itself.
        if (c->FindState(st.name))
            r.Fail(where, "a second state is named \"" + st.name + "\"");
        c->states.push_back(std::move(st));
    }
    if (root.contains("transitions")) {
        if (!root["transitions"].is_array())
            r.Fail("controller", "\"transitions\" must be a list");
        for (std::size_t i = 0; i < root["transitions"].size(); ++i) {
            const json& t = root["transitions"][i];
            const std::string where = "transition " + std::to_string(i);
            if (!t.is_object())
                r.Fail(where, "must be an object");
            // Braced values are evaluated left to right, so a missing "from" is reported before
            // "trigger" or "to".
            c->transitions.push_back({r.String(t, "from", where, true),
                                      r.String(t, "trigger", where, true),
                                      r.String(t, "to", where, true)});
        }
    }
    c->defaultState = root.contains("defaultState")
                          ? r.String(root, "defaultState", "controller", true)
                          : c->states.front().name;
    // Used once all states are read, so a state may name a later one as its "next".
    auto check = [&](const std::string& name, const std::string& where) {
        if (!c->FindState(name))
            r.Fail(where, "there is no state \"" + name + "\"");
    };
    check(c->defaultState, "defaultState");
    for (std::size_t i = 0; i < c->states.size(); ++i) {
        if (!c->states[i].next.empty())
            check(c->states[i].next, "state " + std::to_string(i) + " next");
    }
    for (std::size_t i = 0; i < c->transitions.size(); ++i) {
        const AnimatorTransition& t = c->transitions[i];
        // "*" stands for any state only in "from"; "to" must name a state.
        if (t.from != "*")
            check(t.from, "transition " + std::to_string(i) + " from");
        check(t.to, "transition " + std::to_string(i) + " to");
    }
    return c;
}

}  // namespace Vintrel::Host

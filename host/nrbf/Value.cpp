/*
 * Implements lookup, insertion and equality for a dictionary kept as a plain vector of entries,
 * and maps a value to its .NET type name. Keys are found by linear scan, so filling a dictionary
 * through Set takes time quadratic in its size, while the entries stay in the order they were
 * added.
 */
#include "host/nrbf/Value.h"

#include <algorithm>

namespace Vintrel::Host::Nrbf {

// If entries was filled directly with duplicate keys, the first one wins. The pointer refers into
// the vector, so a later Set that appends can leave it dangling.
const Value* Dictionary::Find(std::string_view key) const {
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
    return it == entries.end() ? nullptr : &it->value;
}

Value* Dictionary::Find(std::string_view key) {
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
    return it == entries.end() ? nullptr : &it->value;
}

void Dictionary::Set(std::string key, Value value) {
    // The search has to come before the push_back below, which moves key away.
    if (Value* existing = Find(key)) {
        *existing = std::move(value);
        return;
    }
    entries.push_back(Entry{std::move(key), std::move(value)});
}

// Order counts: the same pairs added in another order compare unequal. A NaN anywhere inside makes
// a dictionary unequal even to itself.
bool Dictionary::operator==(const Dictionary& other) const {
    return entries == other.entries;
}

std::string_view TypeName(const Value& value) {
    // One overload per variant alternative, so no value reaches a name through an implicit
    // conversion. The views point at string literals and outlive the value.
    struct Namer {
        std::string_view operator()(const Null&) const { return "null"; }
        std::string_view operator()(bool) const { return "System.Boolean"; }
        std::string_view operator()(std::uint8_t) const { return "System.Byte"; }
        std::string_view operator()(std::int8_t) const { return "System.SByte"; }
        std::string_view operator()(const Char&) const { return "System.Char"; }
        std::string_view operator()(std::int16_t) const { return "System.Int16"; }
        std::string_view operator()(std::int32_t) const { return "System.Int32"; }
        std::string_view operator()(std::int64_t) const { return "System.Int64"; }
        std::string_view operator()(std::uint16_t) const { return "System.UInt16"; }
        std::string_view operator()(std::uint32_t) const { return "System.UInt32"; }
        std::string_view operator()(std::uint64_t) const { return "System.UInt64"; }
        std::string_view operator()(float) const { return "System.Single"; }
        std::string_view operator()(double) const { return "System.Double"; }
        std::string_view operator()(const Decimal&) const { return "System.Decimal"; }
        std::string_view operator()(const DateTime&) const { return "System.DateTime"; }
        std::string_view operator()(const TimeSpan&) const { return "System.TimeSpan"; }
        std::string_view operator()(const std::string&) const { return "System.String"; }
        std::string_view operator()(const Dictionary&) const {
            return "System.Collections.Generic.Dictionary<string, object>";
        }
        std::string_view operator()(const StringList&) const {
            return "System.Collections.Generic.List<string>";
        }
    };
    return std::visit(Namer{}, value.data);
}

}  // namespace Vintrel::Host::Nrbf

#pragma once
// The values a save file holds: a small tree of dictionaries, string lists, strings and boxed
// primitives. Shared references in a file are materialised as copies, so a Value owns all of it.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vintrel::Host::Nrbf {

struct Value;

struct Null {
    bool operator==(const Null&) const = default;
};

// Kept as the text the stream carries (invariant culture), since C++ has no decimal type.
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};

// The raw 64 bits of a System.DateTime: ticks in the low 62 bits, the kind in the top two.
struct DateTime {
    std::int64_t raw = 0;
    bool operator==(const DateTime&) const = default;
};

struct TimeSpan {
    std::int64_t ticks = 0;
    bool operator==(const TimeSpan&) const = default;
};

// A UTF-16 code unit, as System.Char holds it.
struct Char {
    char16_t unit = 0;
    bool operator==(const Char&) const = default;
};

// List<string>; null elements are not part of the model.
struct StringList {
    std::vector<std::string> items;
    bool operator==(const StringList&) const = default;
};

struct Entry;

// Dictionary<string, object> in insertion order (the order the stream enumerates it in).
struct Dictionary {
    std::vector<Entry> entries;

    const Value* Find(std::string_view key) const;
    Value* Find(std::string_view key);
    // Replaces the value of an existing key in place, or appends a new entry.
    void Set(std::string key, Value value);
    bool operator==(const Dictionary&) const;
};

using ValueVariant =
    std::variant<Null, bool, std::uint8_t, std::int8_t, Char, std::int16_t, std::int32_t,
                 std::int64_t, std::uint16_t, std::uint32_t, std::uint64_t, float, double, Decimal,
                 DateTime, TimeSpan, std::string, Dictionary, StringList>;

struct Value {
    ValueVariant data;

    Value() = default;
    template <typename T>
    requires std::is_constructible_v<ValueVariant, T&&> &&
        (!std::is_same_v<std::remove_cvref_t<T>, Value>)Value(T&& v)
        : data(std::forward<T>(v)) {}  // NOLINT: implicit by design
    Value(const char* text);           // NOLINT: implicit by design

    template <typename T>
    bool Is() const {
        return std::holds_alternative<T>(data);
    }
    template <typename T>
    const T* As() const {
        return std::get_if<T>(&data);
    }
    template <typename T>
    T* As() {
        return std::get_if<T>(&data);
    }
    bool operator==(const Value& other) const;
};

struct Entry {
    std::string key;
    Value value;
    bool operator==(const Entry&) const = default;
};

// Defined here, where Entry is complete.
inline Value::Value(const char* text) : data(std::string(text)) {}
inline bool Value::operator==(const Value& other) const {
    return data == other.data;
}

// The .NET full type name of a value as the dump prints it ("System.Int32", ...).
std::string_view TypeName(const Value& value);

}  // namespace Vintrel::Host::Nrbf

/*
 * Turns a Value into JSON text by appending to one string from the top down. DumpValue picks the
 * layout: null, strings and string lists go on the current line, a dictionary gets one line for
 * each key and recurses into its values, and what is left becomes an object with a "$type" and,
 * where Scalar gives a text, a "value". Scalar goes through ScalarVisitor, which sends
 * floating-point numbers on to FormatRoundTrip. Dump starts the walk at depth 0 and adds the final
 * line break.
 */
#include "host/nrbf/Dump.h"

#include <algorithm>

#include "host/nrbf/NumberFormat.h"
#include "host/nrbf/Text.h"

namespace Vintrel::Host::Nrbf {
namespace {

void Indent(std::string& out, int depth) {
    out.append(static_cast<std::size_t>(2 * depth), ' ');
}

std::string FloatText(std::string text) {
    // NaN and the infinities are no JSON numbers, so they print as strings.
    const bool number = text.find_first_of("0123456789") != std::string::npos;
    // A digit tells the two cases apart: "1E+20" has one and stays a bare number, while
    // "-Infinity" has none and gets quotes.
    if (number)
        return text;
    std::string quoted;
    AppendJsonString(quoted, text);
    return quoted;
}

struct ScalarVisitor {
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(std::uint8_t v) const { return std::to_string(v); }
    std::string operator()(std::int8_t v) const { return std::to_string(v); }
    std::string operator()(const Char& v) const {
        std::string out;
        AppendJsonString(out, std::u16string_view(&v.unit, 1));
        return out;
    }
    std::string operator()(std::int16_t v) const { return std::to_string(v); }
    std::string operator()(std::int32_t v) const { return std::to_string(v); }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(std::uint16_t v) const { return std::to_string(v); }
    std::string operator()(std::uint32_t v) const { return std::to_string(v); }
    std::string operator()(std::uint64_t v) const { return std::to_string(v); }
    std::string operator()(float v) const { return FloatText(FormatRoundTrip(v)); }
    std::string operator()(double v) const { return FloatText(FormatRoundTrip(v)); }
    std::string operator()(const Decimal& v) const { return v.text; }
    // Catches the types with no overload above. The empty result makes DumpValue leave out
    // "value", as it does for DateTime and TimeSpan.
    template <typename T>
    std::string operator()(const T&) const {
        return {};
    }
};

// The "value" of a boxed primitive, or empty when the dump prints none.
std::string Scalar(const Value& value) {
    return std::visit(ScalarVisitor{}, value.data);
}

void DumpValue(std::string& out, const Value& value, int depth) {
    if (value.Is<Null>()) {
        out += "null";
    } else if (const std::string* s = value.As<std::string>()) {
        AppendJsonString(out, *s);
    } else if (const StringList* list = value.As<StringList>()) {
        out += '[';
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            if (i > 0)
                out += ", ";
            AppendJsonString(out, list->items[i]);
        }
        out += ']';
    } else if (const Dictionary* dict = value.As<Dictionary>()) {
        if (dict->entries.empty()) {
            out += "{}";
            return;
        }
        // Pointers are sorted instead of entries, so the const dictionary keeps its own order and
        // no value is copied.
        std::vector<const Entry*> sorted;
        sorted.reserve(dict->entries.size());
        for (const Entry& e : dict->entries)
            sorted.push_back(&e);
        std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) {
            return CompareOrdinal(a->key, b->key) < 0;
        });
        out += "{\n";
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            // `depth` belongs to the line with the opening brace: at depth 0 the keys get two
            // spaces, the keys of a nested dictionary four, and each closing brace lines up with
            // the line that opened it.
            Indent(out, depth + 1);
            AppendJsonString(out, sorted[i]->key);
            out += ": ";
            DumpValue(out, sorted[i]->value, depth + 1);
            out += i + 1 < sorted.size() ? ",\n" : "\n";
        }
        Indent(out, depth);
        out += '}';
    } else {
        out += "{\"$type\": ";
        AppendJsonString(out, TypeName(value));
        const std::string scalar = Scalar(value);
        if (!scalar.empty())
            out += ", \"value\": " + scalar;
        out += '}';
    }
}

}  // namespace

std::string Dump(const Value& value) {
    std::string out;
    DumpValue(out, value, 0);
    out += '\n';
    return out;
}

}  // namespace Vintrel::Host::Nrbf

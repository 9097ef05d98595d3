/*
 * Lists, reads and changes stored preferences from command line words. RunPrefs gathers the words
 * through the flag parser, has CheckWords judge them and parses the integer of `set`, all before
 * it opens the store, so a call refused by these checks exits with 2 and touches no preference.
 * From then on failure exits with 1: a key that is not there, a PlatformError, or changes the
 * store still holds unwritten at the end. Values go to `out` and problems to `err`, so that a tool
 * can read the values alone.
 */
#include "app/PrefsCommand.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "app/Flags.h"
#include "host/platform/DataDirectory.h"
#include "host/platform/Files.h"
#include "host/platform/PlatformError.h"
#include "host/platform/PreferenceStore.h"

namespace Vintrel::App {
namespace {

constexpr std::string_view kUsage =
    "prefs list|get KEY|set KEY INT|set-string KEY TEXT [--data-dir DIR]";

struct Invocation {
    std::vector<std::string> words;  // the subcommand and its operands
    std::optional<std::string> dataDir;
};

// What is wrong with the words, or "" when they are a valid call.
std::string CheckWords(const Invocation& result) {
    // Tested first because the action is read from words[0] just below.
    if (result.words.empty())
        return "missing what to do";
    const std::string& what = result.words[0];
    // The action itself is not an operand: `get a b` is three words, so two operands, and is
    // refused with "'get' takes 1 operand(s), got 2".
    const std::size_t operands = result.words.size() - 1;
    // The largest size_t marks an unknown action; no real operand count can reach it.
    const std::size_t wanted = what == "list"  ? 0
                               : what == "get" ? 1
                               : what == "set" || what == "set-string"
                                   ? 2
                                   : static_cast<std::size_t>(-1);
    if (wanted == static_cast<std::size_t>(-1))
        return "unknown action '" + what + "'";
    if (operands != wanted) {
        return "'" + what + "' takes " + std::to_string(wanted) + " operand(s), got " +
               std::to_string(operands);
    }
    return "";
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "12x" stops at the x and is refused. Empty text, a
    // leading space or plus sign, and values beyond int such as 2147483648 are refused too; a
    // leading minus is fine.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Text shown quoted with C escapes, so that list output keeps one entry per line and tells
// text from numbers.
std::string QuotedText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the test for
        // control characters below. As unsigned it does not, so UTF-8 text comes out unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            // Four characters and the terminator, as in \x1b, fit in the eight bytes.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", u);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

int UsageError(std::ostream& err, std::string_view problem) {
    err << "vintrel prefs: " << problem << "\nusage: vintrel " << kUsage << "\n";
    return 2;
}

}  // namespace

int RunPrefs(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    Invocation call;
    Flags parser("prefs", std::string(kUsage));
    parser.Operands(
        "list, get KEY, set KEY INT or set-string KEY TEXT (after --, TEXT may start "
        "with -)",
        [&call](const std::string& a) {
            call.words.push_back(a);
            return std::string();
        });
    parser.Text("--data-dir", "DIR", "where the game keeps its records (beats VINTREL_DATA_DIR)",
                "a directory", call.dataDir);
    if (const Flags::Outcome outcome = parser.Parse(args, out, err); outcome != Flags::Outcome::Run)
        return ExitStatus(outcome);
    if (const std::string problem = CheckWords(call); !problem.empty())
        return UsageError(err, problem);
    const std::string& what = call.words[0];

    std::optional<int> number;
    // Parsed before the store is opened, so that a bad number is a usage error and changes
    // nothing.
    if (what == "set") {
        number = ParseInt(call.words[2]);
        if (!number)
            return UsageError(err, "'" + call.words[2] + "' is not a 32-bit integer");
    }
    try {
        const auto dir = Host::ResolveDataDirectory(call.dataDir);
        const auto say = [&](std::string_view message) {
            err << "vintrel prefs: " << message << "\n";
        };
        Host::PreferenceStore store(
            Host::JoinPath(dir, Host::kPreferenceFileName),
            Host::PreferenceStoreOptions{.onProblem = say, .onUnavailable = say});
        // CheckWords has matched the operand count to the action, so words[1] and words[2] exist
        // in the branches that use them, and the last branch can only be `set-string`.
        if (what == "list") {
            for (const auto& entry : store.Entries()) {
                out << entry.key << " = ";
                // A number is printed bare and text in quotes, so the number 5 and the text "5"
                // look different.
                if (const auto* n = std::get_if<std::int64_t>(&entry.value)) {
                    out << *n << "\n";
                } else {
                    out << QuotedText(std::get<std::string>(entry.value)) << "\n";
                }
            }
        } else if (what == "get") {
            const auto value = store.GetValue(call.words[1]);
            if (!value) {
                err << "vintrel prefs: no key '" << call.words[1] << "' in "
                    << store.File().string() << "\n";
                return 1;
            }
            // Unlike `list`, this prints text as it is, without quotes or escapes, so the output
            // is the value and a newline.
            std::visit([&](const auto& v) { out << v << "\n"; }, *value);
        } else if (what == "set") {
            store.SetInt(call.words[1], *number);
        } else {
            store.SetString(call.words[1], call.words[2]);
        }
        // A tool has no later chance: what the file did not take is an error, said above.
        if (store.HasUnwrittenChanges())
            return 1;
    } catch (const Host::PlatformError& e) {
        err << "vintrel prefs: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

Command PrefsCommand() {
    return {"prefs", kUsage, "show or change the stored preferences (player records, level)",
            [](std::span<const std::string> args) { return RunPrefs(args, std::cout, std::cerr); }};
}

}  // namespace Vintrel::App

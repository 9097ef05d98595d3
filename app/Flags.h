#pragma once
// One parser for the flags of every command: `--flag value` and `--flag=value` alike, `--`
// ends the flags, `--help` (or `-h`) prints the command's help, and every mistake gives the
// same kind of one-line message followed by the usage line.

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "core/TextParsing.h"

namespace Vintrel::App {

class Flags {
public:
    // `command` as typed after "vintrel" ("simulate"); `usage` the synopsis ("simulate SCENE
    // [--fps N] ...").
    Flags(std::string command, std::string usage);

    // A flag that takes no value.
    void Switch(std::string name, std::string help, bool& target);
    // A flag with a value. `take` stores a good value and returns true; on false (or when the
    // value is missing) the message is "NAME needs NEEDS".
    void Value(std::string name, std::string metavar, std::string help, std::string needs,
               std::function<bool(const std::string&)> take);
    // A text value that must not be empty.
    void Text(std::string name, std::string metavar, std::string help, std::string needs,
              std::optional<std::string>& target);
    // A number from `low` to `high`.
    template <class T>
    void Number(std::string name, std::string metavar, std::string help, std::string needs,
                T& target, T low, T high) {
        Value(std::move(name), std::move(metavar), std::move(help), std::move(needs),
              [&target, low, high](const std::string& v) {
                  T n{};
                  if (!Vintrel::Text::ParseNumber(v, n) || !(n >= low) || !(n <= high))
                      return false;
                  target = n;
                  return true;
              });
    }
    // The words that are not flags, one at a time: "" when taken, else what is wrong.
    void Operands(std::string help, std::function<std::string(const std::string&)> take);

    enum class Outcome { Run, Help, Error };
    // Help goes to `out`; a mistake, with the usage line, to `err`.
    Outcome Parse(std::span<const std::string> args, std::ostream& out, std::ostream& err) const;
    // Reports a mistake found after parsing (flags that cannot go together) the same way.
    void Fail(std::ostream& err, const std::string& problem) const;

    std::string Help() const;

private:
    struct Flag {
        std::string name;
        std::string metavar;  // empty for a switch
        std::string help;
        std::string needs;
        std::function<bool(const std::string&)> take;
        bool* target = nullptr;  // a switch
    };
    const Flag* Find(const std::string& name) const;

    std::string command_;
    std::string usage_;
    std::vector<Flag> flags_;
    std::string operandHelp_;
    std::function<std::string(const std::string&)> operands_;
};

// The process exit status for a parse that did not end in Run: 0 after help, 2 after a mistake.
inline int ExitStatus(Flags::Outcome o) {
    return o == Flags::Outcome::Help ? 0 : 2;
}

}  // namespace Vintrel::App

/*
 * Turns a command's words into values written straight into that command's own variables. A
 * command first registers its flags and, if it takes them, an operand handler; Parse then walks
 * the words from left to right, looks each flag up by its exact name and stores through the kept
 * pointer or callback. The first mistake ends the walk with one message, and whatever earlier
 * words stored stays stored. Since targets are held by address, they must outlive the parse.
 */
#include "app/Flags.h"

#include <cctype>

namespace Vintrel::App {

Flags::Flags(std::string command, std::string usage)
    : command_(std::move(command)), usage_(std::move(usage)) {}

void Flags::Switch(std::string name, std::string help, bool& target) {
    // The non-null target is what marks a switch for Parse, which therefore never calls the empty
    // `take` left here.
    flags_.push_back({std::move(name), "", std::move(help), "", nullptr, &target});
}

void Flags::Value(std::string name, std::string metavar, std::string help, std::string needs,
                  std::function<bool(const std::string&)> take) {
    flags_.push_back(
        {std::move(name), std::move(metavar), std::move(help), std::move(needs), std::move(take)});
}

void Flags::Text(std::string name, std::string metavar, std::string help, std::string needs,
                 std::optional<std::string>& target) {
    Value(std::move(name), std::move(metavar), std::move(help), std::move(needs),
          [&target](const std::string& v) {
              if (v.empty())
                  return false;
              target = v;
              return true;
          });
}

void Flags::Operands(std::string help, std::function<std::string(const std::string&)> take) {
    operandHelp_ = std::move(help);
    operands_ = std::move(take);
}

// The first registration wins if a name is added twice. The pointer leads into `flags_`, so
// registering another flag may invalidate it.
const Flags::Flag* Flags::Find(const std::string& name) const {
    for (const Flag& f : flags_) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

void Flags::Fail(std::ostream& err, const std::string& problem) const {
    err << "vintrel " << command_ << ": " << problem << "\nusage: vintrel " << usage_ << "\n";
}

namespace {

// A word that reads as a flag rather than a value or an operand: "-5" and "-" do not.
bool LooksLikeFlag(const std::string& a) {
    // The size test keeps a[1] in range. A dot counts like a digit, so "-.5" is a value too. The
    // cast matters because isdigit is undefined for negative chars.
    return a.size() > 1 && a[0] == '-' && !std::isdigit(static_cast<unsigned char>(a[1])) &&
           a[1] != '.';
}

}  // namespace

Flags::Outcome Flags::Parse(std::span<const std::string> args, std::ostream& out,
                            std::ostream& err) const {
    bool flagsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (flagsEnded || !LooksLikeFlag(a)) {
            const std::string problem =
                operands_ ? operands_(a) : "unexpected argument '" + a + "'";
            if (!problem.empty()) {
                Fail(err, problem);
                return Outcome::Error;
            }
            continue;
        }
        if (a == "--") {
            flagsEnded = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            out << Help();
            return Outcome::Help;
        }
        // Only the first '=' splits: "--out=a=b" gives the name "--out" and the value "a=b". With
        // no '=', substr takes the whole word.
        const std::size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        const Flag* f = Find(name);
        if (!f) {
            Fail(err, "unknown flag '" + name + "'");
            return Outcome::Error;
        }
        if (f->target) {
            if (eq != std::string::npos) {
                Fail(err, name + " takes no value");
                return Outcome::Error;
            }
            *f->target = true;
            continue;
        }
        std::string value;
        // A following word with a single dash is accepted, so "--seed -5" reaches `take`. A value
        // that itself starts with "--" must be written with '='.
        if (eq != std::string::npos) {
            value = a.substr(eq + 1);
        } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
            value = args[++i];
        } else {
            // A missing value, or the next flag where the value should be: taking
            // "--autopilot" as a directory name would hide the mistake.
            Fail(err, name + " needs " + f->needs +
                          (i + 1 < args.size() ? ", got the flag '" + args[i + 1] + "'" : ""));
            return Outcome::Error;
        }
        if (!f->take(value)) {
            Fail(err, name + " needs " + f->needs + ", got '" + value + "'");
            return Outcome::Error;
        }
    }
    return Outcome::Run;
}

std::string Flags::Help() const {
    std::string h = "usage: vintrel " + usage_ + "\n";
    if (!operandHelp_.empty())
        h += "\n" + operandHelp_ + "\n";
    if (!flags_.empty())
        h += "\nflags (--flag value or --flag=value):\n";
    for (const Flag& f : flags_) {
        std::string left = "  " + f.name + (f.metavar.empty() ? "" : " " + f.metavar);
        // Help texts start at column 24: "  --seed N" is 10 characters and gets 14 spaces. A left
        // part of 24 or more pushes its help to the next line.
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "\n" + std::string(24, ' ');
        h += left + f.help + "\n";
    }
    h += "  --help                print this help\n";
    return h;
}

}  // namespace Vintrel::App

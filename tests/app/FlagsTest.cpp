/*
 * Checks how App::Flags reads a command line, using a made-up demo command with one flag of each
 * kind and free words. ParseWith declares the flags, parses, and returns the outcome, the printed
 * text and the values together, so each test only compares fields. The last test starts the real
 * program to check that its commands follow the same conventions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/Flags.h"
#include "tests/support/RunVintrel.h"

using namespace Vintrel;
using App::Flags;
using ::testing::HasSubstr;

namespace {

// The initial values are what a flag that wasn't given leaves behind; an empty dir means no
// directory was taken.
struct Parsed {
    Flags::Outcome outcome;
    std::string out, err;
    bool fast = false;
    std::optional<std::string> dir;
    int count = 3;
    std::vector<std::string> words;
};

Parsed ParseWith(std::vector<std::string> args) {
    Parsed p{};
    // The flags write straight into p's fields, so p is declared first and outlives f's use of it.
    Flags f("demo", "demo [WORDS...] [--fast] [--dir DIR] [--count N]");
    f.Operands("WORDS: anything", [&p](const std::string& w) {
        p.words.push_back(w);
        return std::string();
    });
    f.Switch("--fast", "go fast", p.fast);
    f.Text("--dir", "DIR", "a place", "a directory", p.dir);
    // The phrase "a whole number from 1 to 9" is repeated in the error message, so it must agree
    // with the bounds passed last.
    f.Number("--count", "N", "how many", "a whole number from 1 to 9", p.count, 1, 9);
    std::ostringstream out, err;
    p.outcome = f.Parse(args, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(Flags, BothSpellingsOfAValueReadTheSame) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--dir", "d", "--count", "4", "a", "--fast"},
             {"--dir=d", "--count=4", "a", "--fast"},
         }) {
        const Parsed p = ParseWith(args);
        ASSERT_EQ(p.outcome, Flags::Outcome::Run) << p.err;
        EXPECT_EQ(p.dir, "d");
        EXPECT_EQ(p.count, 4);
        EXPECT_TRUE(p.fast);
        EXPECT_EQ(p.words, std::vector<std::string>{"a"});
    }
    // `--` ends the flags; a negative number and a lone dash are words.
    const Parsed rest = ParseWith({"-5", "-", "--", "--fast"});
    ASSERT_EQ(rest.outcome, Flags::Outcome::Run) << rest.err;
    // The -- itself is dropped, and the --fast after it is kept as a word.
    EXPECT_EQ(rest.words, (std::vector<std::string>{"-5", "-", "--fast"}));
    EXPECT_FALSE(rest.fast);
}

TEST(Flags, MistakesAreOneLineFollowedByTheUsage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // A missing value, a following flag and an empty value each get their own wording, and --fast
    // isn't swallowed as a directory. 10 is just past the upper bound. An unknown flag is named
    // without its =1.
    const Case cases[] = {
        {{"--dir"}, "vintrel demo: --dir needs a directory\n"},
        {{"--dir", "--fast"}, "vintrel demo: --dir needs a directory, got the flag '--fast'\n"},
        {{"--dir="}, "vintrel demo: --dir needs a directory, got ''\n"},
        {{"--count", "10"}, "vintrel demo: --count needs a whole number from 1 to 9, got '10'\n"},
        {{"--count=x"}, "vintrel demo: --count needs a whole number from 1 to 9, got 'x'\n"},
        {{"--fast=yes"}, "vintrel demo: --fast takes no value\n"},
        {{"--slow"}, "vintrel demo: unknown flag '--slow'\n"},
        {{"--slow=1"}, "vintrel demo: unknown flag '--slow'\n"},
    };
    for (const Case& c : cases) {
        const Parsed p = ParseWith(c.args);
        EXPECT_EQ(p.outcome, Flags::Outcome::Error) << c.message;
        EXPECT_EQ(p.err, std::string(c.message) +
                             "usage: vintrel demo [WORDS...] [--fast] [--dir DIR] [--count N]\n");
        EXPECT_FALSE(p.dir) << "nothing is taken from a bad value";
    }
}

TEST(Flags, HelpListsEveryFlag) {
    const Parsed p = ParseWith({"--fast", "--help"});
    EXPECT_EQ(p.outcome, Flags::Outcome::Help);
    EXPECT_EQ(App::ExitStatus(p.outcome), 0);
    for (const char* line : {"usage: vintrel demo", "WORDS: anything", "--fast", "go fast",
                             "--dir DIR", "--count N", "--help"})
        EXPECT_THAT(p.out, HasSubstr(line));
}

// Every command takes --help and the same two spellings; its flags beat its variables.
TEST(Flags, EveryCommandHasHelpAndAFlagBeatsItsEnvironmentVariable) {
    for (const char* command : {"simulate", "levels", "prefs", "save", "dialogue"}) {
        // levels needs its check action before --help. Making a std::string compares the text,
        // where two char pointers would compare addresses.
        const auto r = Testing::RunVintrel(
            command == std::string("levels") ? std::vector<std::string>{command, "check", "--help"}
                                             : std::vector<std::string>{command, "--help"});
        EXPECT_EQ(r.exit, 0) << command << r.err;
        EXPECT_THAT(r.out, HasSubstr(std::string("usage: vintrel ") + command)) << command;
    }
    // The variable names a directory that doesn't exist, so status 0 shows that the flag's
    // directory was used.
    const auto r =
        Testing::RunVintrelUnder({"env", "VINTREL_CONTENT_DIR=/no/such/content"},
                                 {"levels", "check", "--content=" VINTREL_SOURCE_DIR "/content"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("no errors"));
}

}  // namespace

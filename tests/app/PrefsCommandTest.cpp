// Runs the built vintrel executable, so that each step is a separate process on the same
// store file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/platform/Files.h"
#include "tests/host/platform/TempDir.h"
#include "tests/support/ReadOnlyData.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using Vintrel::Host::ReadFile;

// The exit code stays -1 if the command cannot be started or is ended by a signal, so neither can
// pass for a real exit status.
struct Result {
    int exit = -1;
    std::string out;
    std::string err;
};

// Makes any word a single shell argument. A quote cannot be escaped inside single quotes, so each
// one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs `command` (already quoted) with its standard error kept in `errFile`.
Result Shell(const std::string& command, const std::filesystem::path& errFile) {
    Result result;
    FILE* pipe = ::popen((command + " 2>" + ShellQuoted(errFile)).c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        result.out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    result.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after pclose has waited for the command, when its error text is complete.
    result.err = ReadFile(errFile);
    return result;
}

class PrefsCommand : public ::testing::Test {
protected:
    // The env text comes first and is not quoted here, so it can be a variable assignment or a
    // whole command that runs vintrel as another user. The caller must quote its parts.
    Result Vintrel(const std::vector<std::string>& args, const std::string& env = "") {
        std::string command = env + " " + ShellQuoted(VINTREL_BINARY_DIR "/vintrel") + " prefs";
        for (const auto& a : args)
            command += " " + ShellQuoted(a);
        return Shell(command, dir / "stderr.txt");
    }
    // The flag goes after the operands, so these calls also rely on the command accepting it in
    // last place.
    Result InDataDir(std::vector<std::string> args) {
        args.insert(args.end(), {"--data-dir", data.string()});
        return Vintrel(args);
    }

    // Must stay the first member: data and store are initialised from it, and members are
    // initialised in order of declaration. The data directory itself is not created here; the
    // command has to do that.
    Vintrel::Host::Testing::TempDir dir;
    std::filesystem::path data = dir / "data";
    std::filesystem::path store = data / "prefs.sqlite3";
};

// The second write of player_currency must replace 125, not add a row. The get action prints a
// string as it is, while list sorts by key and puts strings in quotes with inner quotes escaped,
// which sets them apart from integers.
TEST_F(PrefsCommand, AValueSetInOneProcessIsReadInTheNextAndReadableWithSqlite) {
    ASSERT_EQ(InDataDir({"set", "player_currency", "125"}).exit, 0);
    ASSERT_EQ(InDataDir({"set", "completed_level_index", "-2"}).exit, 0);
    ASSERT_EQ(InDataDir({"set-string", "player_name", "Ada \"Lee\""}).exit, 0);
    ASSERT_EQ(InDataDir({"set", "player_currency", "130"}).exit, 0);

    const Result currency = InDataDir({"get", "player_currency"});
    EXPECT_EQ(currency.exit, 0) << currency.err;
    EXPECT_EQ(currency.out, "130\n");
    EXPECT_EQ(InDataDir({"get", "player_name"}).out, "Ada \"Lee\"\n");
    EXPECT_EQ(
        InDataDir({"list"}).out,
        "completed_level_index = -2\nplayer_currency = 130\nplayer_name = \"Ada \\\"Lee\\\"\"\n");

    // Reads the table with the sqlite3 tool, which must be installed, so the stored form is
    // checked without the program's own reader.
    const Result rows = Shell(
        "sqlite3 " + ShellQuoted(store) + " 'select * from preferences order by key'", dir / "e");
    ASSERT_EQ(rows.exit, 0) << rows.err;
    EXPECT_EQ(rows.out, "completed_level_index|-2\nplayer_currency|130\nplayer_name|Ada \"Lee\"\n");
}

// Written through the variable and read through the flag, so both must lead to the same store.
TEST_F(PrefsCommand, TheDataDirectoryComesFromTheEnvironmentWithoutTheFlag) {
    ASSERT_EQ(Vintrel({"set", "highscore", "9"}, "VINTREL_DATA_DIR=" + ShellQuoted(data)).exit, 0);
    EXPECT_EQ(InDataDir({"get", "highscore"}).out, "9\n");
}

TEST_F(PrefsCommand, BadUsageExitsWithTwoAndSaysWhy) {
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{}, "missing what to do"},
        {{"remove", "k"}, "unknown action 'remove'"},
        {{"get"}, "'get' takes 1 operand(s), got 0"},
        {{"set", "k"}, "'set' takes 2 operand(s), got 1"},
        {{"list", "extra"}, "'list' takes 0 operand(s), got 1"},
        {{"set", "k", "twelve"}, "'twelve' is not a 32-bit integer"},
        {{"set", "k", "2147483648"}, "'2147483648' is not a 32-bit integer"},
        {{"list", "--verbose"}, "unknown flag '--verbose'"},
        {{"list", "--data-dir"}, "--data-dir needs a directory"},
    };
    for (const auto& c : cases) {
        // Calls the command without the data directory flag that InDataDir would append; the last
        // case depends on --data-dir being the final word.
        const Result r = Vintrel(c.args);
        EXPECT_EQ(r.exit, 2) << c.reason;
        EXPECT_THAT(r.err, AllOf(HasSubstr(c.reason), HasSubstr("usage: vintrel prefs list")));
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(data));  // nothing was opened or created
}

// A missing key gives status 1, not the 2 of bad usage, and the message names the store that was
// searched.
TEST_F(PrefsCommand, AnAbsentKeyIsAnErrorForGet) {
    const Result r = InDataDir({"get", "player_rank"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_THAT(r.err, HasSubstr("no key 'player_rank' in " + store.string()));
}

TEST_F(PrefsCommand, AWriteTheStoreCannotTakeIsAnErrorNamingTheFile) {
    ASSERT_EQ(InDataDir({"set", "player_currency", "5"}).exit, 0);
    // The other user needs search permission on the temporary directory to reach the data
    // directory inside it.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    Result r;
    {
        // The inner block ends this object's life before the value is read again below.
        const Vintrel::Testing::ReadOnlyData readOnly(data);
        if (!readOnly.usable())
            GTEST_SKIP() << "cannot run a command as the user nobody here";
        std::string as;
        // Each prefix word is quoted by itself, so the shell still sees a command followed by its
        // arguments.
        for (const std::string& word : readOnly.prefix())
            as += ShellQuoted(word) + " ";
        r = Vintrel({"set", "player_currency", "6", "--data-dir", data.string()}, as);
    }
    EXPECT_EQ(r.exit, 1);
    EXPECT_THAT(r.err, AllOf(HasSubstr("vintrel prefs: preference store " + store.string()),
                             HasSubstr("readonly")));
    // The refused write must leave the earlier value 5 in place.
    EXPECT_EQ(InDataDir({"get", "player_currency"}).out, "5\n");
}

// Reading and writing must both fail without replacing the file, so that its bytes remain for
// someone to recover.
TEST_F(PrefsCommand, ACorruptStoreIsReportedAndLeftUnchanged) {
    std::filesystem::create_directories(data);
    const std::string garbage = "these bytes are no SQLite database, whatever the name says\n";
    Vintrel::Host::WriteFileAtomically(store, garbage);
    // The first element spells out its type because the compiler cannot deduce one from nested
    // braces alone; the second then converts to it.
    for (const auto& args : {std::vector<std::string>{"list"}, {"set", "player_currency", "1"}}) {
        const Result r = InDataDir(args);
        EXPECT_EQ(r.exit, 1);
        EXPECT_THAT(r.err, AllOf(HasSubstr(store.string()), HasSubstr("file is not a database")));
        EXPECT_EQ(ReadFile(store), garbage);
    }
}

}  // namespace

/*
 * Checks how the data directory is chosen from a flag and environment variables, and how it is
 * then created on disk. The choice is tested with a map standing in for the process environment,
 * so the machine's own variables play no part in it. The creation tests work on real paths inside
 * a temporary directory.
 */
#include "host/platform/DataDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "host/platform/Files.h"
#include "host/platform/PlatformError.h"
#include "tests/host/platform/TempDir.h"

namespace Vintrel::Host {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// The returned lookup owns its copy of the map, so it can outlive the argument. A variable set to
// an empty string comes back as an empty string, not as nullopt, which lets the tests tell empty
// from missing.
EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end())
            return std::nullopt;
        return it->second;
    };
}

// Each row drops the source that won before it, so the next one in line must win. The flag and
// VINTREL_DATA_DIR are used as given, while the other two get a subdirectory appended.
TEST(DataDirectory, ChoosesTheFirstSourceThatIsSet) {
    const std::map<std::string, std::string> all = {
        {"VINTREL_DATA_DIR", "/v"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}};
    struct Case {
        std::optional<std::string> flag;
        std::map<std::string, std::string> env;
        std::string expected;
    } cases[] = {
        {"/flag", all, "/flag"},
        {std::nullopt, all, "/v"},
        {std::nullopt, {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/vintrel"},
        {std::nullopt, {{"HOME", "/h"}}, "/h/.local/share/vintrel"},
        // An empty variable is treated as unset, as the XDG rules ask.
        {std::nullopt,
         {{"VINTREL_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
         "/h/.local/share/vintrel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseDataDirectory(c.flag, FakeEnvironment(c.env)), c.expected)
            << "expected " << c.expected;
    }
}

TEST(DataDirectory, NothingSetOrAnEmptyFlagIsAnError) {
    EXPECT_THROW(ChooseDataDirectory(std::nullopt, FakeEnvironment({})), PlatformError);
    // An empty flag does not fall through to HOME, unlike an empty variable.
    EXPECT_THROW(ChooseDataDirectory(std::string(), FakeEnvironment({{"HOME", "/h"}})),
                 PlatformError);
}

TEST(DataDirectory, CreatesAMissingDirectoryWithItsParents) {
    Testing::TempDir temp;
    const auto wanted = temp.Path() / "a" / "b" / "vintrel";
    const auto resolved =
        ResolveDataDirectory(std::nullopt, FakeEnvironment({{"VINTREL_DATA_DIR", wanted}}));
    EXPECT_EQ(resolved, wanted);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));
    // An existing directory is taken as it is.
    EXPECT_EQ(ResolveDataDirectory(wanted.string()), wanted);
}

TEST(DataDirectory, APathThatCannotBeADirectoryNamesThePath) {
    Testing::TempDir temp;
    const auto file = temp / "plain-file";
    WriteFileAtomically(file, std::string_view("x"));
    // The first path is the plain file itself; the second needs that file as its parent directory,
    // so creation fails.
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {file, "exists but is not a directory"},
        {file / "below", "cannot be created: Not a directory"},
    };
    for (const auto& [path, reason] : cases) {
        try {
            ResolveDataDirectory(path.string());
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the other case still runs.
            ADD_FAILURE() << "no error for " << path;
        } catch (const PlatformError& e) {
            EXPECT_THAT(e.what(), AllOf(HasSubstr(path.string()), HasSubstr(reason)));
        }
    }
    // Neither failed attempt may replace or alter the file in the way.
    EXPECT_EQ(ReadFile(file), "x");
}

}  // namespace
}  // namespace Vintrel::Host

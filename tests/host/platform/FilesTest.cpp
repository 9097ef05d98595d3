/*
 * Exercises the file helpers against a real file system: whole reads, atomic replacement,
 * deletion, and the size-limited read that answers nullopt instead of throwing. Each test works in
 * its own Testing::TempDir, so listing that directory shows exactly what a write left behind.
 * Atomicity is tested by interrupting a write: the callback given to WriteFileAtomically runs once
 * the new content is written but before it takes the target's name, and the tests throw or raise
 * SIGKILL there. The old content must then still be found under the target path.
 */
#include "host/platform/Files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "host/platform/PlatformError.h"
#include "tests/host/platform/TempDir.h"

namespace Vintrel::Host {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// directory_iterator promises no order, so the names are sorted; callers compare them with
// ElementsAre or pick one by index.
std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Files, WriteReadDeleteRoundTrip) {
    Testing::TempDir dir;
    const auto path = JoinPath(dir.Path(), "save.sav");
    EXPECT_EQ(path, dir.Path() / "save.sav");
    EXPECT_FALSE(FileExists(path));

    // Binary content with NULs and high bytes survives as it is.
    const std::vector<std::uint8_t> bytes = {0x00, 0x01, 0xff, 0x00, 0x7f, '\n'};
    WriteFileAtomically(path, bytes);
    EXPECT_TRUE(FileExists(path));
    const std::string read = ReadFile(path);
    // The string's chars are converted to uint8_t before comparing, since a plain char may be
    // signed and hold 0xff as -1.
    EXPECT_EQ(std::vector<std::uint8_t>(read.begin(), read.end()), bytes);

    WriteFileAtomically(path, std::string_view("second"));
    EXPECT_EQ(ReadFile(path), "second");
    // A default string_view has a null data pointer as well as length 0, so this also covers an
    // empty write without a buffer.
    WriteFileAtomically(path, std::string_view());
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_THAT(Names(dir.Path()), ElementsAre("save.sav"));  // no temporaries left behind

    EXPECT_TRUE(DeleteFile(path));
    EXPECT_FALSE(FileExists(path));
    // Deleting a path that is already gone is an answer, false, and not an exception.
    EXPECT_FALSE(DeleteFile(path));
}

TEST(Files, ReadingAMissingFileNamesIt) {
    Testing::TempDir dir;
    const auto path = dir / "absent.sav";
    try {
        ReadFile(path);
        FAIL() << "no error";
    } catch (const PlatformError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr(path.string()), HasSubstr("No such file")));
    }
}

TEST(Files, ARegularFileWithinTheLimitIsReadWholeAndAnythingElseIsLeftToTheCaller) {
    Testing::TempDir dir;
    const std::string big(70000, 'x');  // more than one read's worth of a small buffer
    WriteFileAtomically(dir / "big", big);
    WriteFileAtomically(dir / "empty", std::string_view());
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink(dir / "big", dir / "link");
    // The limit is inclusive: 70000 bytes are read with a limit of 70000 and refused with 69999.
    // The optional keeps two outcomes apart, as the empty file gives an empty string while the
    // missing one gives nullopt. The link is followed to its target.
    const struct {
        std::filesystem::path path;
        std::uintmax_t limit;
        std::optional<std::string> expected;
    } cases[] = {
        {dir / "big", big.size(), big},  // exactly at the limit
        {dir / "big", big.size() - 1, std::nullopt},
        {dir / "link", 1 << 20, big},
        {dir / "empty", 0, std::string()},
        {dir / "missing", 1 << 20, std::nullopt},
        {dir / "folder", 1 << 20, std::nullopt},
        {"/dev/null", 1 << 20, std::nullopt},  // empty to read, but no regular file
        // A file whose size says 0 but that reads longer: read to its end all the same.
        {"/proc/version", 1 << 20, ReadFile("/proc/version")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string() + " within " + std::to_string(c.limit));
        EXPECT_EQ(ReadRegularFile(c.path, c.limit), c.expected);
    }
}

TEST(Files, AFailureBeforeTheRenameKeepsTheOldFileAndRemovesTheTemporary) {
    Testing::TempDir dir;
    const auto path = dir / "save.sav";
    WriteFileAtomically(path, std::string_view("old"));
    bool reached = false;
    EXPECT_THROW(WriteFileAtomically(path, std::string_view("new content"),
                                     [&] {
                                         reached = true;
                                         throw PlatformError("disk pulled");
                                     }),
                 PlatformError);
    EXPECT_TRUE(reached);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_THAT(Names(dir.Path()), ElementsAre("save.sav"));
}

TEST(Files, AProcessKilledBeforeTheRenameLeavesTheOldFileIntact) {
    Testing::TempDir dir;
    const auto path = dir / "save.sav";
    WriteFileAtomically(path, std::string_view("old"));
    const std::string big(1 << 20, 'n');

    // The child has to end inside its branch. If it returned from the test, its copy of dir would
    // be destroyed and take the directory away while the parent still checks it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteFileAtomically(path, big, [] { ::raise(SIGKILL); });
        ::_exit(0);  // not reached: the child dies with the new content fully on disk
    }
    int status = 0;
    // Waiting for the child comes before looking at the directory; otherwise the checks could run
    // while it is still writing.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    EXPECT_EQ(ReadFile(path), "old");
    // The dead writer's temporary stays (nobody was left to remove it) but does not stop
    // the next write.
    const auto names = Names(dir.Path());
    // Names are sorted, so index 1 is the temporary as long as its name sorts after save.sav. The
    // size check would catch a mix-up: the old file has 3 bytes, the temporary 1 << 20.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(std::filesystem::file_size(dir / names[1]), big.size());
    WriteFileAtomically(path, std::string_view("after"));
    EXPECT_EQ(ReadFile(path), "after");
}

TEST(Files, WritesThatCannotHappenNameThePathAndLeaveNoTrace) {
    Testing::TempDir dir;
    std::filesystem::create_directory(dir / "a-directory");
    // One target lies in a directory that does not exist, the other is itself a directory, which a
    // file cannot replace.
    const struct {
        std::filesystem::path path;
        std::string reason;
    } cases[] = {
        {dir / "missing" / "save.sav", "No such file or directory"},
        {dir / "a-directory", "cannot replace it"},
    };
    for (const auto& c : cases) {
        try {
            WriteFileAtomically(c.path, std::string_view("x"));
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const PlatformError& e) {
            EXPECT_THAT(e.what(), AllOf(HasSubstr(c.path.string()), HasSubstr(c.reason)));
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a-directory"));
    // The listing shows that no temporary stayed and also that the absent parent directory was not
    // created on the way.
    EXPECT_THAT(Names(dir.Path()), ElementsAre("a-directory"));
}

}  // namespace
}  // namespace Vintrel::Host

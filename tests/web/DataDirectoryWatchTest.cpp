/*
 * Checks that the directory watch compares file contents with the state it last saw. Each test
 * sets up a temporary directory, builds the watch to take its baseline, then alters files and asks
 * `Changed`. A call that reports a change also makes the new state the baseline, so the order of
 * calls matters.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "host/platform/Files.h"
#include "tests/support/TempDir.h"
#include "web/DataDirectoryWatch.h"

using Vintrel::Testing::TempDir;
using Vintrel::Web::DataDirectoryWatch;

namespace {

void Write(const std::filesystem::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // next `Changed`.
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

TEST(DataDirectoryWatch, ReportsEachChangeOnceAndNothingWhenNothingChanged) {
    TempDir dir("watch");
    Write(dir / "prefs.sqlite3", "aaaa");
    DataDirectoryWatch watch(dir.path(), {"vintrel.log"});
    EXPECT_FALSE(watch.Changed());  // what was there at the start is what is stored

    // Same size, same second: a time-and-size check would miss this one.
    Write(dir / "prefs.sqlite3", "aaab");
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed());

    Vintrel::Host::WriteFileAtomically(dir / "save.sav", std::string_view("x"));
    EXPECT_TRUE(watch.Changed());
    std::filesystem::remove(dir / "save.sav");
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed());
}

TEST(DataDirectoryWatch, TheLogIsNoSaveAndContentMovedBetweenFilesIsAChange) {
    TempDir dir("watch");
    Write(dir / "a", "12");
    Write(dir / "b", "");
    DataDirectoryWatch watch(dir.path(), {"vintrel.log"});
    Write(dir / "vintrel.log", "a line\n");
    EXPECT_FALSE(watch.Changed());
    // Joined together, the contents read "12" before and after, so only a comparison that keeps
    // file boundaries notices.
    Write(dir / "a", "1");
    Write(dir / "b", "2");
    EXPECT_TRUE(watch.Changed());
}

TEST(DataDirectoryWatch, AMissingDirectoryIsEmptyRatherThanAnError) {
    TempDir dir("watch");
    DataDirectoryWatch watch(dir / "later", {});
    EXPECT_FALSE(watch.Changed());
    std::filesystem::create_directory(dir / "later");
    Write(dir / "later" / "save.sav", "s");
    EXPECT_TRUE(watch.Changed());
}

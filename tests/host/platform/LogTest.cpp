/*
 * Checks that a log line reaches standard error, the log file and the onLine subscribers with the
 * same text, and that trouble in one of them does not stop the others. The logs with a file live
 * in an inner scope, so they are closed before the file or the captured console is examined.
 * Captured lines are compared whole or by pattern, because the time stamp differs from run to run.
 */
#include "host/platform/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "host/platform/Files.h"
#include "tests/host/platform/TempDir.h"

namespace Vintrel::Host {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// getline drops the line break and adds no empty element for a final one, so the size is the
// number of entries.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// MatchesRegex has to match the whole line, so the tests append the level and message to this
// pattern.
constexpr const char* kStamp = "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z";

TEST(Log, LinesGoToStandardErrorTheFileAndTheSinkAlike) {
    Testing::TempDir dir;
    const auto path = dir / "vintrel.log";
    testing::internal::CaptureStderr();
    std::vector<std::pair<LogLevel, std::string>> captured;
    {
        Log log(path);
        log.onLine.Subscribe(
            [&](LogLevel level, std::string_view line) { captured.emplace_back(level, line); });
        log.Info("social SDK started");
        log.Error("cannot read save.sav:\nbad header");
    }
    const std::string console = testing::internal::GetCapturedStderr();

    const auto fileLines = Lines(ReadFile(path));
    ASSERT_EQ(fileLines.size(), 2u);
    EXPECT_THAT(fileLines[0], MatchesRegex(std::string(kStamp) + " INFO social SDK started"));
    // A line break inside a message cannot start a new entry.
    EXPECT_THAT(fileLines[1],
                MatchesRegex(std::string(kStamp) + " ERROR cannot read save.sav: bad header"));
    EXPECT_EQ(Lines(console), fileLines);
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[0], std::make_pair(LogLevel::Info, fileLines[0]));
    EXPECT_EQ(captured[1], std::make_pair(LogLevel::Error, fileLines[1]));
}

TEST(Log, AppendsToAnExistingFile) {
    Testing::TempDir dir;
    const auto path = dir / "vintrel.log";
    WriteFileAtomically(path, std::string_view("earlier launch\n"));
    {
        Log log(path, false);
        log.Info("this launch");
    }
    const auto lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "earlier launch");
    EXPECT_THAT(lines[1], HasSubstr("INFO this launch"));
}

TEST(Log, AFileThatCannotBeOpenedIsReportedOnceAndLoggingGoesOn) {
    Testing::TempDir dir;
    const auto path = dir / "no-such-dir" / "vintrel.log";
    std::vector<std::string> captured;
    testing::internal::CaptureStderr();
    {
        // With false as second argument the lines are not copied to standard error, which leaves
        // the console to the complaint about the file.
        Log log(path, false);
        EXPECT_FALSE(log.HasFile());
        log.onLine.Subscribe([&](LogLevel, std::string_view line) { captured.emplace_back(line); });
        log.Info("one");
        log.Error("two");
    }
    const auto console = Lines(testing::internal::GetCapturedStderr());
    ASSERT_THAT(console, ElementsAre(HasSubstr("cannot write log file " + path.string())));
    EXPECT_THAT(captured, ElementsAre(HasSubstr("INFO one"), HasSubstr("ERROR two")));
}

TEST(Log, ASinkThatLogsDoesNotCorruptTheLineBeingRaised) {
    Log log(std::nullopt, false);
    std::vector<std::string> seen;
    log.onLine.Subscribe([&](LogLevel level, std::string_view) {
        // The level check ends the recursion: the nested Info line comes back to this same
        // subscriber, which ignores it.
        if (level == LogLevel::Error)
            log.Info("echo");
    });
    log.onLine.Subscribe([&](LogLevel, std::string_view line) { seen.emplace_back(line); });
    log.Error("first");
    // The nested Info call reaches both subscribers before the Error line gets to the second one,
    // hence echo comes first. The outer view must still read "first" then, which would fail if the
    // nested call overwrote the text it points to.
    EXPECT_THAT(seen, ElementsAre(HasSubstr("INFO echo"), HasSubstr("ERROR first")));
}

}  // namespace
}  // namespace Vintrel::Host

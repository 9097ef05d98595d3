// The peer reads everything the writer writes: each graph is written to a file and checked with
// the peer's own deserialiser (tests/data/nrbf/verify-with-mono.sh), whose dump must equal ours.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cmath>

#include <cstdio>
#include <fstream>
#include <limits>

#include "host/nrbf/Dump.h"
#include "host/nrbf/Reader.h"
#include "host/nrbf/Writer.h"
#include "tests/host/nrbf/ReferenceData.h"
#include "tests/host/platform/TempDir.h"

namespace Vintrel::Host::Nrbf {
namespace {

constexpr const char* kStoreUI = "Vintrel.Gameplay.Store.StoreUI";

Value Store(const std::string& entity, std::vector<std::string> names) {
    return Dictionary{{{entity, Dictionary{{{kStoreUI, StringList{std::move(names)}}}}}}};
}

// Exactly 300 characters. Strings carry a length prefix with 7 bits per byte, so anything above
// 127 needs a second byte: 300 is written as 0xAC 0x02.
std::string LongName() {
    std::string name = "Long-";
    for (int n = 0; name.size() < 300; ++n)
        name += static_cast<char>('a' + n % 26);
    return name;
}

Value OtherTypes() {
    // Many values sit at or near an edge of their type: the smallest Int16, the largest UInt16, a
    // UInt32 and a UInt64 too large for their signed counterparts, and the smallest positive
    // double. DateTime and TimeSpan count ticks of 100 ns, so 36000000000 is one hour. The entry
    // called Infinity holds negative infinity.
    Dictionary misc{{
        {"Byte", std::uint8_t{200}},
        {"SByte", std::int8_t{-100}},
        {"Char", Char{u'\u00e9'}},
        {"Int16", std::int16_t{-32768}},
        {"Int32", std::int32_t{-7}},
        {"Int64", std::int64_t{-9000000000000000000}},
        {"UInt16", std::uint16_t{65535}},
        {"UInt32", std::uint32_t{4000000000u}},
        {"UInt64", std::uint64_t{18000000000000000000u}},
        {"Single", 0.1f},
        {"SingleThird", 1.0f / 3.0f},
        {"Double", 1.0 / 3.0},
        {"DoubleBig", 1e20},
        {"DoubleTiny", 5e-324},
        {"DoubleSmall", 2.5e-7},
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"Infinity", -std::numeric_limits<double>::infinity()},
        {"Decimal", Decimal{"-12.50"}},
        {"DateTime", DateTime{630822816000000000}},
        {"TimeSpan", TimeSpan{36000000000}},
        {"Bool", false},
        {"Null", Null{}},
        {"String", "text with \"quotes\" and \t tab"},
        {"Names", StringList{{"a", "b"}}},
        {"Nested", Dictionary{{{"deeper", std::int32_t{1}}}}},
    }};
    return Dictionary{{{"g2-misc", std::move(misc)}}};
}

Value ManyEntities() {
    Dictionary root;
    for (int i = 0; i < 200; ++i) {
        std::vector<std::string> names;
        // Entities get 0 to 6 names in turn, so empty lists recur among full ones. The same six
        // texts, Item0 to Item5, repeat across entities, which exercises references to strings
        // already written.
        for (int k = 0; k < i % 7; ++k)
            names.push_back("Item" + std::to_string(k));
        root.entries.push_back(Entry{"entity-" + std::to_string(i),
                                     Dictionary{{{kStoreUI, StringList{std::move(names)}},
                                                 {"Vintrel.Test.Counter", std::int32_t{i}}}}});
    }
    return root;
}

struct Graph {
    // Also the stem of the file written for the peer, so it must be unique and valid in a path.
    const char* name;
    Value value;
};

std::vector<Graph> Graphs() {
    return {
        {"empty", Dictionary{}},
        {"oneStore", Store("a1b2c3-store", {"RedHat"})},
        {"manyNames",
         Store("d4e5f6-store", {"RedHat", "", "Cr\u00e8me br\u00fbl\u00e9e", "\u51b0\u6dc7\u6dcb",
                                "\xf0\x9f\x8d\xa6 cone", LongName()})},
        {"emptyList", Store("f7a8b9-store", {})},
        {"emptyEntity", Dictionary{{{"lonely", Dictionary{}}, {"other", Dictionary{}}}}},
        {"otherTypes", OtherTypes()},
        {"twoHundredEntities", ManyEntities()},
    };
}

struct PeerRun {
    // Stays -1 if the shell can't be started, and is set to -1 if it ends by a signal, so neither
    // passes for success.
    int exit = -1;
    std::string out;
};

// Runs the script through the shell and collects its output. Error output is merged in, so a
// failure shows its reason, but a stray warning would also break the comparison with our dump.
// Paths are put in single quotes and must not contain one themselves.
PeerRun Verify(const std::filesystem::path& file) {
    const std::string command =
        "sh '" + Testing::DataPath("verify-with-mono.sh") + "' '" + file.string() + "' 2>&1";
    PeerRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    // Reads to the end before pclose, as a child with more output than the pipe holds would
    // otherwise block or be cut off.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    // pclose returns a wait status, not the exit code, so it has to be unpacked.
    const int status = ::pclose(pipe);
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(PeerVerification, ThePeerReadsEveryGraphTheWriterWrites) {
    Host::Testing::TempDir dir;
    for (const Graph& graph : Graphs()) {
        const std::vector<std::uint8_t> bytes = Write(graph.value);
        const auto path = dir / (std::string(graph.name) + ".sav");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the peer opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        const PeerRun run = Verify(path);
        // Only exit code 2 together with this text counts as a missing peer. The skip leaves the
        // whole test, so the remaining graphs aren't tried; any other failure is reported below.
        if (run.exit == 2 && run.out.find("not found") != std::string::npos)
            GTEST_SKIP() << "the peer is not installed: " << run.out;
        EXPECT_EQ(run.exit, 0) << graph.name << ": " << run.out;
        EXPECT_EQ(run.out, Dump(graph.value)) << graph.name;
        // and our reader reads it back to the same graph, order included (NaN != NaN, so
        // compare what it writes)
        EXPECT_EQ(Write(Read(bytes, path.string())), bytes) << graph.name;
    }
}

}  // namespace
}  // namespace Vintrel::Host::Nrbf

// Runs the built vintrel executable on the reference save files and on dumps fed to it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "host/platform/Files.h"
#include "tests/host/nrbf/ReferenceData.h"
#include "tests/host/nrbf/StreamBuilder.h"
#include "tests/host/platform/TempDir.h"

namespace {

using Vintrel::Host::Nrbf::Testing::DataPath;
using Vintrel::Host::Nrbf::Testing::ExpectedDump;

// The exit code stays -1 unless the command ran and exited normally. The two streams are kept
// apart because the tests require one to be empty when the other is used.
struct Outcome {
    int exit = -1;
    std::string out;
    std::string err;
};

// Wraps a word for the shell. A quote inside it closes the string, is added escaped, and opens the
// string again, so a'b becomes 'a'\''b'.
std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class SaveCommand : public ::testing::Test {
protected:
    // `vintrel save ARGS`, with standard input from `input` when given.
    Outcome Vintrel(const std::string& args, const std::string& input = "") {
        const auto in = dir / "stdin.txt";
        const auto err = dir / "stderr.txt";
        // Written even when input is empty, so the command meets the end of its input at once and
        // cannot wait on a terminal.
        Vintrel::Host::WriteFileAtomically(in, input);
        const std::string command = Quoted(VINTREL_BINARY_DIR "/vintrel") + " save " + args + " <" +
                                    Quoted(in) + " 2>" + Quoted(err);
        Outcome outcome;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            return outcome;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            outcome.out.append(buffer, n);
        const int status = ::pclose(pipe);
        outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The error file is complete only once pclose has waited for the command to end.
        outcome.err = Vintrel::Host::ReadFile(err);
        return outcome;
    }

    Vintrel::Host::Testing::TempDir dir;
};

// The dump must match to the byte, with nothing on standard error, so that its output can be fed
// straight back to write.
TEST_F(SaveCommand, DumpPrintsTheCanonicalDumpOfEachReferenceFile) {
    for (const std::string stem : {"empty", "store-one", "store-many", "other-types"}) {
        const Outcome o = Vintrel("dump " + Quoted(DataPath(stem + ".sav")));
        EXPECT_EQ(o.exit, 0) << stem << ": " << o.err;
        EXPECT_EQ(o.out, ExpectedDump(stem)) << stem;
        EXPECT_EQ(o.err, "");
    }
}

TEST_F(SaveCommand, DumpOfABrokenFileIsOneLineOnStandardError) {
    const std::string file = DataPath("truncated.sav");
    const Outcome o = Vintrel("dump " + Quoted(file));
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out, "");
    // The whole text is compared, so the byte offset and the count of missing bytes are part of
    // what is promised.
    EXPECT_EQ(o.err,
              file + ": byte 1237: end of data inside a class record (needs 98 more bytes)\n");

    const Outcome wrongRoot = Vintrel("dump " + Quoted(DataPath("wrong-root.sav")));
    EXPECT_EQ(wrongRoot.exit, 1);
    EXPECT_NE(wrongRoot.err.find("the root is a list of strings"), std::string::npos);

    const Outcome missing = Vintrel("dump " + Quoted(dir / "none.sav"));
    EXPECT_EQ(missing.exit, 1);
    // The wording for a missing file is left open; only its length of one line is fixed.
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;

    // A device that never ends, and a directory, are refused before anything is read.
    for (const std::string& device : {std::string("/dev/zero"), dir.path().string()}) {
        const Outcome o = Vintrel("dump " + Quoted(device));
        EXPECT_EQ(o.exit, 1) << device;
        EXPECT_EQ(o.err,
                  "vintrel save: " + device + ": not a regular file, so it is no save file\n");
    }
}

// A 3 KB list that claims 2^31 - 1 names once ended the command with an uncaught bad_alloc.
TEST_F(SaveCommand, DumpOfAListWithAHugeDeclaredSizeIsOneLine) {
    using Vintrel::Host::Nrbf::Format::BinaryType;
    namespace Format = Vintrel::Host::Nrbf::Format;
    // The list refers to object 2 for its items and claims 0x7FFFFFFF of them, which is
    // 2147483647. The array repeats that length and one short record then stands for all the
    // elements, so a tiny file asks for a huge allocation.
    Vintrel::Host::Nrbf::Testing::StreamBuilder b;
    b.Header()
        .Class(1, Format::kListType,
               {{"_items", BinaryType::StringArray},
                {"_size", BinaryType::Primitive},
                {"_version", BinaryType::Primitive}})
        .Ref(2)
        .I32(0x7FFFFFFF)
        .I32(1)
        .Byte(0x11)
        .I32(2)
        .I32(0x7FFFFFFF)
        .Byte(0x0E)
        .I32(0x7FFFFFFF)
        .End();
    const auto file = dir / "huge.sav";
    Vintrel::Host::WriteFileAtomically(file, std::string(b.bytes.begin(), b.bytes.end()));
    const Outcome o = Vintrel("dump " + Quoted(file));
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out, "");
    // Six bytes from the end is the 0x0E byte: itself, the four bytes of its count and the single
    // byte that ends the stream. The error must point at that record.
    EXPECT_EQ(o.err, file.string() + ": byte " + std::to_string(b.bytes.size() - 6) +
                         ": null element in a list of strings\n");
}

TEST_F(SaveCommand, WriteTurnsADumpIntoTheSameBytesThePeerWrote) {
    const auto target = dir / "save.sav";
    // The target already exists, so the test covers replacing a file and not just creating one.
    Vintrel::Host::WriteFileAtomically(target, std::string("old content"));
    const Outcome o = Vintrel("write " + Quoted(target), ExpectedDump("store-many"));
    ASSERT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(Vintrel::Host::ReadFile(target), Vintrel::Host::ReadFile(DataPath("store-many.sav")));
    // Dumping the new file gives back the input, which closes the circle between the two commands.
    EXPECT_EQ(Vintrel("dump " + Quoted(target)).out, ExpectedDump("store-many"));
    // nothing but the target is left in the directory (no temporary files)
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 3u);  // save.sav, stdin.txt, stderr.txt
}

TEST_F(SaveCommand, WriteRefusesABadDumpAndLeavesTheFileAlone) {
    const auto target = dir / "save.sav";
    Vintrel::Host::WriteFileAtomically(target, std::string("old content"));
    const Outcome o = Vintrel("write " + Quoted(target), "{\n  \"a\": {},\n  \"a\": {}\n}\n");
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.err, "<stdin>: line 3, column 3: duplicate key \"a\"\n");
    // Valid JSON, but a list where the dump has an object, so it must fail as well.
    const Outcome notSave = Vintrel("write " + Quoted(target), "[\"x\"]\n");
    EXPECT_EQ(notSave.exit, 1);
    EXPECT_EQ(Vintrel::Host::ReadFile(target), "old content");
}

// No action, an unknown action and an action without its file all give 2, which keeps them apart
// from the 1 used for bad data.
TEST_F(SaveCommand, UsageErrorsExitWithTwo) {
    EXPECT_EQ(Vintrel("").exit, 2);
    EXPECT_EQ(Vintrel("frobnicate x").exit, 2);
    EXPECT_EQ(Vintrel("dump").exit, 2);
}

}  // namespace

// Graphs the peer itself writes (tests/data/nrbf/write-peer.cs): the reader reads each one and
// the writer gives back the very same bytes, which pins the peer's id counting, layout reuse,
// shared objects and string interning beyond the reference files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "host/nrbf/Reader.h"
#include "host/nrbf/Writer.h"
#include "tests/host/nrbf/ReferenceData.h"
#include "tests/host/platform/TempDir.h"

namespace Vintrel::Host::Nrbf {
namespace {

TEST(PeerWritten, EveryGraphTheWriterReadsItWritesBackByteForByte) {
    if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mono-mcs and mono-runtime are not installed";
    Host::Testing::TempDir dir;
    const std::string exe = (dir / "write-peer.exe").string();
    const std::string out = (dir / "out").string();
    const std::string build = "mcs -out:'" + exe + "' '" + Testing::DataPath("write-peer.cs") +
                              "' >/dev/null && mono '" + exe + "' '" + out + "'";
    ASSERT_EQ(std::system(build.c_str()), 0);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        const std::vector<std::uint8_t> bytes = Testing::ReadBytes(entry.path().string());
        EXPECT_EQ(Write(Read(bytes, entry.path().string())), bytes) << entry.path().filename();
        ++files;
    }
    EXPECT_EQ(files, 6);
}

}  // namespace
}  // namespace Vintrel::Host::Nrbf

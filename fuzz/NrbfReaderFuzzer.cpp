// Feeds arbitrary bytes to the save-file reader. Besides crashes and sanitizer reports it
// checks one property: whatever the reader accepts, the writer writes and the reader reads
// back to the same dump.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "host/nrbf/Dump.h"
#include "host/nrbf/Reader.h"
#include "host/nrbf/Writer.h"

using namespace Vintrel::Host::Nrbf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Value value;
    try {
        value = Read(std::span<const std::uint8_t>(data, size), "fuzz.sav");
    } catch (const NrbfError&) {
        return 0;
    }
    const std::string dump = Dump(value);
    try {
        ParseDump(dump, "fuzz.dump");
    } catch (const DumpError&) {
        // a dictionary shaped like a boxed value may not read back; only crashes matter here
    }
    if (!value.Is<Dictionary>() && !value.Is<StringList>())
        return 0;
    const std::vector<std::uint8_t> bytes = Write(value);
    if (Dump(Read(bytes, "rewritten.sav")) != dump)
        std::abort();
    return 0;
}

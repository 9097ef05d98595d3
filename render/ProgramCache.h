#pragma once
// Linked programs kept from one launch to the next: the driver's own binary of each program,
// handed back with glProgramBinary instead of compiling the sources again (a software driver
// takes several milliseconds a program from source, the first program of a process most of all,
// against a fraction of one from its binary).
//
// One file holds them all. An entry is used only for the same sources on a driver with the same
// vendor, renderer and version, and only when its bytes are whole (a checksum of its own), so a
// file from another driver, for other sources, cut short or damaged costs a compile from source
// and nothing else; the driver may refuse a binary too (it checks its build), which costs the
// same. Whenever a program had to be compiled, the file is written anew (to a file beside it,
// then renamed, so a launch reading it meanwhile sees the old whole file or the new one).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <GLES3/gl3.h>

namespace Vintrel::Render {

// In the data directory, beside the game's own records.
inline constexpr const char* kProgramCacheFileName = "gl-programs.bin";

struct ProgramSources {
    const char* name;  // in error messages
    const char* vertex;
    const char* fragment;
};

// One program's binary, as the driver gave it, under a key of its sources and driver.
struct ProgramCacheEntry {
    std::string name;
    std::uint64_t key = 0;
    std::uint32_t format = 0;
    std::vector<std::uint8_t> binary;
};

class ProgramCache {
public:
    // Needs a current OpenGL ES 3.0 context. Reads the file at `path` if there is one; an empty
    // path keeps nothing (every program is compiled, nothing is written).
    explicit ProgramCache(std::filesystem::path path);
    ~ProgramCache();
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;

    // The linked program of these sources: from the file when it holds a usable binary of them,
    // else compiled from them (a vertex shader compiled for one program is reused by the next
    // with the same vertex source). Throws std::runtime_error, as BuildProgram does, when the
    // sources do not compile or link.
    GLuint Program(const ProgramSources& sources);

    // Writes the file if a program had to be compiled, with the binaries of every program asked
    // for. A file that cannot be written is left as it was (the next launch compiles again).
    void Save();

    int loaded() const { return loaded_; }      // programs taken from the file
    int compiled() const { return compiled_; }  // programs compiled from their sources

private:
    std::uint64_t KeyOf(const ProgramSources& sources) const;

    std::filesystem::path path_;
    std::string driver_;                      // vendor, renderer and version, as reported
    std::vector<ProgramCacheEntry> stored_;   // as read from the file
    std::vector<ProgramCacheEntry> current_;  // of the programs asked for, to be written
    std::vector<std::pair<const char*, GLuint>> vertexShaders_;  // compiled here, by source
    int loaded_ = 0, compiled_ = 0;
};

// The cache file's bytes, and back. ReadProgramCacheFile returns no entries for bytes that are
// not a whole file of this kind, and leaves out an entry whose checksum does not match its bytes.
std::vector<std::uint8_t> WriteProgramCacheFile(const std::vector<ProgramCacheEntry>& entries);
std::vector<ProgramCacheEntry> ReadProgramCacheFile(std::string_view bytes);

}  // namespace Vintrel::Render

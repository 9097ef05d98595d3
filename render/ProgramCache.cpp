/*
 * Saves shader compiling by keeping linked program binaries in a file. The constructor reads the
 * file into stored_; Program looks there by key and otherwise compiles and links. With a path set,
 * the binaries in use gather in current_, which Save writes out; the destructor does not save. The
 * constructor, Program and the destructor use OpenGL, so a context must be current for them. An
 * empty path turns the file part off, and programs are simply built.
 */
#include "render/ProgramCache.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "render/GlProgram.h"

namespace Vintrel::Render {
namespace {

constexpr char kMagic[8] = {'V', 'N', 'T', 'R', 'L', 'G', 'L', 'P'};
// A file with another number is ignored whole, so a change of layout needs a new one.
constexpr std::uint32_t kVersion = 1;
// Far above what a driver's binary of these programs takes (about ten kilobytes each): a count or
// size past them marks a file that is not one of ours.
constexpr std::uint32_t kMaxEntries = 64, kMaxNameBytes = 256;
// Checked before memory is taken, so that a damaged size cannot ask for gigabytes.
constexpr std::uint32_t kMaxBinaryBytes = 16u << 20;
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// FNV-1a, 64 bits.
std::uint64_t Hash(std::string_view bytes, std::uint64_t h = 14695981039346656037ull) {
    for (const char c : bytes) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed. Passing an
        // earlier result as h continues that hash.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::uint64_t HashOf(const std::vector<std::uint8_t>& bytes) {
    return Hash(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

template <class T>
void Put(std::vector<std::uint8_t>& out, T value) {
    // Writes the value's bytes in the machine's own order, with no padding between fields; Take
    // reads them back the same way.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// Reads from the front of `rest`, or says there is not enough left.
template <class T>
bool Take(std::string_view& rest, T& value) {
    if (rest.size() < sizeof value)
        return false;
    std::memcpy(&value, rest.data(), sizeof value);
    rest.remove_prefix(sizeof value);
    return true;
}

std::string DriverString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

}  // namespace

std::vector<std::uint8_t> WriteProgramCacheFile(const std::vector<ProgramCacheEntry>& entries) {
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    Put(out, kVersion);
    // Magic, version and count make 16 bytes; the entries follow, with a length ahead of each name
    // and binary.
    Put(out, static_cast<std::uint32_t>(entries.size()));
    for (const ProgramCacheEntry& e : entries) {
        Put(out, static_cast<std::uint32_t>(e.name.size()));
        out.insert(out.end(), e.name.begin(), e.name.end());
        Put(out, e.key);
        Put(out, e.format);
        Put(out, static_cast<std::uint32_t>(e.binary.size()));
        Put(out, HashOf(e.binary));
        out.insert(out.end(), e.binary.begin(), e.binary.end());
    }
    return out;
}

// Damage to the structure gives up the whole file, since the later offsets are then unknown. A
// wrong checksum drops just its own entry, because the sizes still show where the next one begins.
std::vector<ProgramCacheEntry> ReadProgramCacheFile(std::string_view rest) {
    if (rest.size() < sizeof kMagic || std::memcmp(rest.data(), kMagic, sizeof kMagic) != 0)
        return {};
    rest.remove_prefix(sizeof kMagic);
    std::uint32_t version = 0, count = 0;
    if (!Take(rest, version) || version != kVersion || !Take(rest, count) || count > kMaxEntries)
        return {};
    std::vector<ProgramCacheEntry> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        ProgramCacheEntry e;
        std::uint32_t nameBytes = 0, binaryBytes = 0;
        std::uint64_t checksum = 0;
        if (!Take(rest, nameBytes) || nameBytes > kMaxNameBytes || rest.size() < nameBytes)
            return {};
        e.name.assign(rest.substr(0, nameBytes));
        rest.remove_prefix(nameBytes);
        if (!Take(rest, e.key) || !Take(rest, e.format) || !Take(rest, binaryBytes) ||
            !Take(rest, checksum) || binaryBytes > kMaxBinaryBytes || rest.size() < binaryBytes)
            return {};
        e.binary.assign(rest.begin(), rest.begin() + binaryBytes);
        rest.remove_prefix(binaryBytes);
        if (HashOf(e.binary) == checksum)
            entries.push_back(std::move(e));
    }
    if (!rest.empty())
        return {};  // more than the entries it counts: not a file written here
    return entries;
}

ProgramCache::ProgramCache(std::filesystem::path path) : path_(std::move(path)) {
    if (path_.empty())
        return;
    driver_ = DriverString(GL_VENDOR) + '\n' + DriverString(GL_RENDERER) + '\n' +
              DriverString(GL_VERSION);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    // A first run, with no file yet, ends here with stored_ empty.
    if (error || size > kMaxFileBytes)
        return;
    std::ifstream in(path_, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        stored_ = ReadProgramCacheFile(bytes);
}

ProgramCache::~ProgramCache() {
    for (const auto& [source, shader] : vertexShaders_)
        glDeleteShader(shader);
}

std::uint64_t ProgramCache::KeyOf(const ProgramSources& sources) const {
    std::uint64_t h = Hash(driver_);
    // A zero byte marks where a part ends, so that moving text from one shader to the other
    // changes the key. The length is given because a plain C string would end at the zero.
    h = Hash(std::string_view("\0", 1), h);
    h = Hash(sources.vertex, h);
    h = Hash(std::string_view("\0", 1), h);
    return Hash(sources.fragment, h);
}

GLuint ProgramCache::Program(const ProgramSources& sources) {
    // Without a path stored_ is empty as well, so the key 0 matches nothing.
    [[maybe_unused]] const std::uint64_t key = path_.empty() ? 0 : KeyOf(sources);
#if !defined(__EMSCRIPTEN__)
    const auto stored = std::find_if(stored_.begin(), stored_.end(),
                                     [&](const ProgramCacheEntry& e) { return e.key == key; });
    if (stored != stored_.end()) {
        const GLuint p = glCreateProgram();
        glProgramBinary(p, stored->format, stored->binary.data(),
                        static_cast<GLsizei>(stored->binary.size()));
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (ok) {
            ++loaded_;
            // Save writes current_ alone, so a loaded entry must be carried over or the next file
            // would lack it.
            current_.push_back(*stored);
            current_.back().name = sources.name;
            return p;
        }
        // Refused (a driver of another build): compiled below, as if it were not there.
        glDeleteProgram(p);
        // The refusal can leave errors queued, which a later glGetError would report as its own.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
#endif
    // Programs with the same vertex source share one compiled shader, kept until the destructor.
    auto shader = std::find_if(vertexShaders_.begin(), vertexShaders_.end(),
                               [&](const auto& s) { return s.first == sources.vertex; });
    if (shader == vertexShaders_.end()) {
        vertexShaders_.emplace_back(sources.vertex,
                                    CompileVertexShader(sources.name, sources.vertex));
        // emplace_back may move the elements, so the iterator is taken anew.
        shader = vertexShaders_.end() - 1;
    }
    const GLuint p = BuildProgram(sources.name, shader->second, sources.fragment);
    ++compiled_;
#if !defined(__EMSCRIPTEN__)
    if (!path_.empty()) {
        // The length stays 0 where the driver offers no binary; the program is still returned but
        // not cached.
        GLint length = 0;
        glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
        ProgramCacheEntry e{
            sources.name, key, 0,
            std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(length, 0)))};
        GLsizei written = 0;
        GLenum format = 0;
        if (length > 0)
            glGetProgramBinary(p, length, &written, &format, e.binary.data());
        if (written > 0) {
            e.binary.resize(static_cast<std::size_t>(written));
            e.format = format;
            current_.push_back(std::move(e));
        }
    }
#endif
    return p;
}

void ProgramCache::Save() {
    if (path_.empty() || compiled_ == 0)
        return;
    // Stored programs that were not asked for in this run are not in current_, so they drop out of
    // the file here.
    const std::vector<std::uint8_t> bytes = WriteProgramCacheFile(current_);
    std::filesystem::path partial = path_;
    // The process id keeps two running copies from writing the same temporary file.
    partial += ".partial-" + std::to_string(getpid());
    std::error_code error;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(partial, error);
            return;
        }
    }
    // The partial file lies in the same directory, so the rename replaces the old file in a single
    // step and a reader finds either the old one or the new one whole.
    std::filesystem::rename(partial, path_, error);
    if (error)
        std::filesystem::remove(partial, error);
}

}  // namespace Vintrel::Render

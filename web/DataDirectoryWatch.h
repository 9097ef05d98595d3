#pragma once
// Tells when the files in the data directory changed, so that the browser build writes them
// back to the page's storage after a save. It compares contents, not modification times: the
// browser's file system keeps those in whole seconds, and a preference write within the same
// second keeps the file's size.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Vintrel::Web {

class DataDirectoryWatch {
public:
    // Takes the directory's present state as the one already stored. Files named in `ignored`
    // (the log, which changes often and is no save) never count as a change.
    explicit DataDirectoryWatch(std::filesystem::path directory,
                                std::vector<std::string> ignored = {});

    // True when a file was written, added or removed since the last call (or construction).
    bool Changed();

private:
    std::uint64_t Fingerprint() const;

    std::filesystem::path directory_;
    std::vector<std::string> ignored_;
    std::uint64_t last_;
};

}  // namespace Vintrel::Web

#pragma once
// A data directory that runs of vintrel cannot write: the folder and its files read-only while
// this lives. Root writes read-only files anyway, so as root the runs go to the unprivileged
// user nobody (through `prefix()`), for whom the root-owned folder is read-only as it stands.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace Vintrel::Testing {

class ReadOnlyData {
public:
    explicit ReadOnlyData(std::filesystem::path dir) : dir_(std::move(dir)) {
        namespace fs = std::filesystem;
        if (::geteuid() == 0) {
            prefix_ = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
            fs::permissions(dir_, fs::perms::others_read | fs::perms::others_exec,
                            fs::perm_options::add);
            usable_ = std::system(
                          "setpriv --reuid=65534 --regid=65534 --clear-groups -- true "
                          ">/dev/null 2>&1") == 0;
            return;
        }
        for (const auto& entry : fs::directory_iterator(dir_))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::remove);
        fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
    }
    ~ReadOnlyData() {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::directory_iterator(dir_, ignored))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
    ReadOnlyData(const ReadOnlyData&) = delete;
    ReadOnlyData& operator=(const ReadOnlyData&) = delete;

    // False when this machine cannot run a command as another user (then skip).
    bool usable() const { return usable_; }
    const std::vector<std::string>& prefix() const { return prefix_; }

private:
    std::filesystem::path dir_;
    std::vector<std::string> prefix_;
    bool usable_ = true;
};

}  // namespace Vintrel::Testing

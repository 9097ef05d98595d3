#pragma once
// The error a scene, template or data asset file gets when it does not load: every message
// found in the file (one line each, naming the file, the object and the field).

#include <stdexcept>
#include <string>
#include <vector>

namespace Vintrel::Host {

class SceneFileError : public std::runtime_error {
public:
    explicit SceneFileError(std::vector<std::string> messages)
        : std::runtime_error(Join(messages)), messages_(std::move(messages)) {}
    const std::vector<std::string>& messages() const { return messages_; }

private:
    static std::string Join(const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& l : lines) {
            if (!out.empty())
                out += '\n';
            out += l;
        }
        return out;
    }
    std::vector<std::string> messages_;
};

}  // namespace Vintrel::Host

#include "host/sdk/LocalAttributionService.h"

#include <algorithm>

namespace Vintrel::Host {

bool LocalAttributionService::Start(const AttributionSettings& settings, std::string& problem) {
    onCalled.Raise("start");
    const std::string& key = settings.devKey;
    // The key is a secret of the app's account: messages give its length, never its text.
    if (key.empty()) {
        problem = "the developer key is empty";
    } else if (key.size() > 256) {
        problem =
            "the developer key has " + std::to_string(key.size()) + " characters (at most 256)";
    } else if (!std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c < 127; })) {
        problem = "the developer key (" + std::to_string(key.size()) +
                  " characters) holds spaces or characters that are not printable";
    } else {
        started_ = true;
        return true;
    }
    return false;
}

}  // namespace Vintrel::Host

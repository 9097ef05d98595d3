#pragma once
// The attribution SDK without a network: it only checks the settings it is started with.

#include "host/sdk/AttributionService.h"

namespace Vintrel::Host {

class LocalAttributionService final : public AttributionService {
public:
    bool IsStarted() const override { return started_; }
    // A usable key is 1 to 256 printable characters without spaces.
    bool Start(const AttributionSettings& settings, std::string& problem) override;

private:
    bool started_ = false;
};

}  // namespace Vintrel::Host

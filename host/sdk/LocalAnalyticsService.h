#pragma once
// The analytics SDK without a network: once initialised it appends its events (the start and
// every scene that opens afterwards) as JSON lines to a file in the data directory:
//
//     {"event":"initialize","time":0.017,"utc":"2025-01-31T12:34:56.789Z"}
//     {"event":"scene","name":"Level 1","buildIndex":1,"time":2.850,"utc":"..."}
//
// `time` counts real seconds since the launch. A file that cannot be written is reported once
// in the log; the game goes on and the events are dropped.

#include <filesystem>
#include <string>

#include "host/sdk/AnalyticsService.h"

namespace Vintrel::Host {

inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";

class LocalAnalyticsService final : public AnalyticsService {
public:
    LocalAnalyticsService(World& world, std::filesystem::path file)
        : world_(world), file_(std::move(file)) {}

    bool IsInitialized() const override { return initialized_; }
    // Starts recording; a second call changes nothing.
    void Initialize() override;

    void SceneChanged(World& world) override;

    const std::filesystem::path& file() const { return file_; }

private:
    void Record(std::string event, std::string fields = {});

    World& world_;
    std::filesystem::path file_;
    bool initialized_ = false;
    bool failed_ = false;
};

}  // namespace Vintrel::Host

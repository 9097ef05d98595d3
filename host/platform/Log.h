#pragma once
// The host's log: information and error lines, each stamped with the UTC time and its level,
// written to standard error and appended to a log file. The world owns one and passes it on by
// reference; several logs can live in one process.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/Notification.h"

namespace Vintrel::Host {

enum class LogLevel { Info, Error };

std::string_view LogLevelName(LogLevel level);

class Log {
public:
    // Appends to `file` when given. A file that cannot be opened or written is reported once
    // on standard error; the log goes on without it.
    explicit Log(std::optional<std::filesystem::path> file = std::nullopt,
                 bool echoToStandardError = true);
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log();

    void Info(std::string_view message) { Write(LogLevel::Info, message); }
    void Error(std::string_view message) { Write(LogLevel::Error, message); }
    void Write(LogLevel level, std::string_view message);

    // Raised with each finished line (without its newline), after it is written out.
    Notification<LogLevel, std::string_view> onLine;

    bool HasFile() const { return file_ != nullptr; }

private:
    void DropFile(std::string_view reason);

    std::optional<std::filesystem::path> path_;
    std::FILE* file_ = nullptr;
    bool echo_;
    std::string line_;  // reused, so a steady stream of lines does not allocate
    bool writing_ = false;
};

}  // namespace Vintrel::Host

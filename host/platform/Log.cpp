/*
 * Builds each entry as one string, then sends it to standard error, the log file and the onLine
 * subscribers, in that order. The file is opened only in the constructor; a null file_ means that
 * none was given or that DropFile gave it up, and Write then skips that step. Write may be entered
 * again from a subscriber, and writing_ tells the two cases apart.
 */
#include "host/platform/Log.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace Vintrel::Host {
namespace {

// "2025-01-31T12:34:56.789Z"
void AppendTimestamp(std::string& out) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // strftime has no fractions of a second, so they come from the same clock reading: 5007 ms
    // since the epoch leaves 7, printed as .007Z.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char buffer[32];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    out.append(buffer, n);
    std::snprintf(buffer, sizeof buffer, ".%03dZ", static_cast<int>(millis));
    out.append(buffer);
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Error:
            return "ERROR";
    }
    return "?";
}

Log::Log(std::optional<std::filesystem::path> file, bool echoToStandardError)
    : path_(std::move(file)), echo_(echoToStandardError) {
    if (path_) {
        // Mode "a" keeps the lines already there; "e" closes the descriptor on exec, so child
        // programs do not inherit it.
        file_ = std::fopen(path_->c_str(), "ae");
        if (file_ == nullptr)
            DropFile(std::strerror(errno));
    }
}

Log::~Log() {
    if (file_ != nullptr)
        std::fclose(file_);
}

// Needs path_ to be set. Clearing file_ keeps the destructor from closing it twice.
void Log::DropFile(std::string_view reason) {
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    std::fprintf(stderr,
                 "vintrel: cannot write log file %s: %.*s; logging to standard error only\n",
                 path_->c_str(), static_cast<int>(reason.size()), reason.data());
}

void Log::Write(LogLevel level, std::string_view message) {
    // A subscriber of onLine may log in turn; it must not overwrite the line still being raised.
    std::string nested;
    std::string& line = writing_ ? nested : line_;
    const bool outermost = !writing_;
    writing_ = true;
    // Clears the flag even when a subscriber throws. A nested call leaves it set, or the next
    // nested call would take line_ while it is still in use.
    struct Reset {
        bool& flag;
        bool outermost;
        ~Reset() {
            if (outermost)
                flag = false;
        }
    } reset{writing_, outermost};

    line.clear();
    AppendTimestamp(line);
    line += ' ';
    line += LogLevelName(level);
    line += ' ';
    // One entry is one line, so a message with line breaks cannot forge further entries.
    for (const char c : message)
        line += (c == '\n' || c == '\r') ? ' ' : c;
    line += '\n';

    if (echo_)
        std::fwrite(line.data(), 1, line.size(), stderr);
    if (file_ != nullptr) {
        // Flushed per line: the lines before a crash are the ones worth having.
        if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
            std::fflush(file_) != 0) {
            DropFile(std::strerror(errno));
        }
    }
    // The view points into this call's buffer, so a subscriber that keeps the text must copy it.
    onLine.Raise(level, std::string_view(line).substr(0, line.size() - 1));
}

}  // namespace Vintrel::Host

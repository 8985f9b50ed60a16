// The server's diagnostics and its access log: whole lines, written under one lock, so that
// lines from many threads never interleave.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace petek::server {

enum class LogLevel { Info, Warning, Error };

// Diagnostics go to standard error, each line with a UTC time stamp and the level.
void logLine(LogLevel level, std::string_view text);
inline void logInfo(std::string_view text) {
    logLine(LogLevel::Info, text);
}
inline void logWarning(std::string_view text) {
    logLine(LogLevel::Warning, text);
}
inline void logError(std::string_view text) {
    logLine(LogLevel::Error, text);
}

// Silences the diagnostics below the given level (tests keep their output short).
void setLogThreshold(LogLevel level);

// One line per answered request. Never given a form body or a password.
class AccessLog {
public:
    // "-" is standard output, "none" (or "") writes nothing, anything else a file opened for
    // appending. False when the file cannot be opened.
    bool open(const std::string& where);
    ~AccessLog();
    bool enabled() const { return out_ != nullptr; }
    void write(std::string_view line);

private:
    std::FILE* out_ = nullptr;
    bool owned_ = false;
};

// "2024-05-01T12:00:00.123Z"
std::string utcTimestamp();

} // namespace petek::server

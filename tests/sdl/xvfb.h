// A private X server for the window tests: Xvfb on the first free display from :90 to :140,
// ready before the first window opens and stopped when the tests end.
#pragma once

#include <string>
#include <sys/types.h>

namespace petek::testing {

class Xvfb {
public:
    // Starts the server and points DISPLAY at it; started() tells whether that worked and
    // error() why not.
    explicit Xvfb(const std::string& screen = "1280x2048x24");
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool started() const { return pid_ > 0; }
    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

} // namespace petek::testing

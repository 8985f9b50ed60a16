#include "xvfb.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace petek::testing {

namespace {

// Waits for the server to write its display number on the pipe (it does so once it accepts
// connections); false when it exits first, which is what a taken display number makes it do.
bool waitReady(int fd, pid_t pid) {
    std::string got;
    for (int waited = 0; waited < 15000; waited += 100) {
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, 100);
        if (r > 0) {
            char buf[32];
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) return false; // closed: the server is gone
            got.append(buf, static_cast<std::size_t>(n));
            if (got.find('\n') != std::string::npos) return true;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
    }
    return false;
}

} // namespace

Xvfb::Xvfb(const std::string& screen) {
    for (int n = 90; n <= 140; ++n) {
        // A lock file means some server holds the number (or held it and died): skip it
        // rather than fight over it.
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (access(lock.c_str(), F_OK) == 0) continue;
        int fds[2];
        if (pipe(fds) != 0) {
            error_ = "pipe failed";
            return;
        }
        pid_t pid = fork();
        if (pid < 0) {
            error_ = "fork failed";
            return;
        }
        if (pid == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            std::string disp = ":" + std::to_string(n), fd = std::to_string(fds[1]);
            // -noreset: without it the server resets whenever its last client leaves, and a
            // window opened during the reset finds no display.
            execlp("Xvfb", "Xvfb", disp.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   "-noreset", "-displayfd", fd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        bool ready = waitReady(fds[0], pid);
        close(fds[0]);
        if (ready) {
            pid_ = pid;
            display_ = ":" + std::to_string(n);
            setenv("DISPLAY", display_.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            return;
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
            error_ = "Xvfb is not installed (apt-get install xvfb)";
            return;
        }
    }
    error_ = "no free X display between :90 and :140";
}

Xvfb::~Xvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) return;
        usleep(100 * 1000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
}

} // namespace petek::testing

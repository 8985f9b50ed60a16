// Timed sequences: C++20 coroutines owned by a behaviour that wait in game time.
// Starting one runs it to its first wait at once; it ends with its owner and with the scene.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace petek {

class Behaviour;
class Engine;

// What a suspended sequence waits for. The engine checks it in the "timed sequences resume"
// step of every frame.
struct SequenceWait {
    enum class Kind { None, GameTime, RealTime, NextFrame, Until };
    Kind kind = Kind::None;
    std::int64_t wakeTick = 0;    // game or real microseconds, by kind
    std::int64_t frameNumber = 0; // NextFrame: resume on a frame after this one
    std::function<bool()> until;  // Until: resume once it returns true
};

class [[nodiscard]] Sequence {
public:
    struct promise_type {
        SequenceWait wait;
        std::exception_ptr error;
        Engine* engine = nullptr; // whose clocks the waits read; set when the sequence starts
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Awaitables. Each stores its wake condition in the promise of the awaiting sequence.
struct WaitGameSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits in game time: stands still while the game-time speed is 0.
inline WaitGameSeconds wait(double seconds) {
    return {seconds};
}
// Waits in real time, whatever the game-time speed.
inline WaitRealSeconds waitRealtime(double seconds) {
    return {seconds};
}
inline WaitNextFrame nextFrame() {
    return {};
}
inline WaitUntil waitUntil(std::function<bool()> condition) {
    return {std::move(condition)};
}

struct SequenceState;

// Names one started sequence; stop() ends it (at once, or at its next wait when it is the one
// running now). Empty and harmless once the sequence has ended.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::weak_ptr<SequenceState> s) : state_(std::move(s)) {}
    void stop();
    bool running() const;

private:
    std::weak_ptr<SequenceState> state_;
};

} // namespace petek

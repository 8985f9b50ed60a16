// Bookkeeping of one running timed sequence, shared by the engine and its handles.
// Internal to the engine room.
#pragma once

#include "platform/engine/object.h"
#include "platform/engine/sequence.h"

namespace petek {

struct SequenceState {
    Sequence::Handle handle;
    Ref<Behaviour> owner;
    const Behaviour* ownerRaw = nullptr;
    bool running = false;   // inside resume() now
    bool stopAsked = false; // stop() while running: ends at the next wait
    bool done = false;
    std::uint64_t serial = 0;

    ~SequenceState() {
        if (handle) handle.destroy();
    }
    void finish() {
        if (handle) {
            handle.destroy();
            handle = {};
        }
        done = true;
    }
};

} // namespace petek

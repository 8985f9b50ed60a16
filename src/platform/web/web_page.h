// What a browser page gives the game beyond SDL: the saved game's folder kept in IndexedDB,
// waking a sleeping frame loop, and the figures the page and its tests read.
#pragma once

#include <cstdint>

namespace petek::web {

// The folder the page mounts from IndexedDB before main() runs (see page/pre.js).
inline constexpr const char* kDataDir = "/data";
// The assets the page preloads into the module's file system.
inline constexpr const char* kAssetsDir = "/assets";
// The real-word line's dictionaries, which the page fetches after its first frame: a word
// looked up before they are there finds no dictionary for the rest of the visit.
inline constexpr const char* kDictionaryDir = "/dict";

// Whether a file was written, truncated, created, renamed or removed since the last
// flushStore(). The page notes every such call of the module's file system.
bool storeDirty();
// Copies the data folder into IndexedDB in one transaction; one copy runs at a time, and a
// call while one runs starts another once it is over. The page counts the copies that ended.
void flushStore();

// The page's record of the first frame shown (milliseconds since the navigation started).
void noteFramePresented();

// Whether the game has asked for the end of play: the page says so, as a tab cannot close
// itself.
void showEnded();

// The game could not start (no canvas to draw into): the page says so instead of its
// loading line.
void showStartFailure();

} // namespace petek::web

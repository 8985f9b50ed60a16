// Shared upkeep of the window's texture caches: entries unused for a while are dropped, and
// the cache never grows past its cap (the least recently used go first).
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace petek {

// Entries hold a `tex.texture` (SDL_Texture*) and a `lastUsed` frame number.
template <class Map>
void evictStale(Map& entries, std::uint64_t frame, std::uint64_t keepFrames,
                std::size_t maxEntries) {
    auto drop = [&](typename Map::iterator it) {
        if (it->second.tex.texture) SDL_DestroyTexture(it->second.tex.texture);
        return entries.erase(it);
    };
    for (auto it = entries.begin(); it != entries.end();)
        it = frame - it->second.lastUsed > keepFrames ? drop(it) : std::next(it);
    while (entries.size() > maxEntries) {
        auto oldest = std::min_element(entries.begin(), entries.end(), [](auto& a, auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        drop(oldest);
    }
}

} // namespace petek

// One frame's drawing as a list of renderer calls: built by walking the tree, compared with
// the frames before it, and only then played on the renderer. Private to the SDL backend.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace petek {

// Textures are told apart by an id handed out when they are made: a pointer can come back
// for a new texture after the old one was freed, an id never does.
std::uint64_t nextTextureId();

struct DrawCmd {
    enum class Op : std::uint8_t { Clear, Copy, Fill, Geometry };
    Op op = Op::Copy;
    SDL_Texture* texture = nullptr;
    std::uint64_t textureId = 0;
    SDL_FRect dst{};
    double angle = 0; // degrees, clockwise as SDL turns
    SDL_FPoint pivot{};
    bool aroundPivot = false;
    SDL_Color color{255, 255, 255, 255}; // Copy: colour and alpha modulation; else the colour
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    SDL_Rect bounds{}; // the pixels it can touch, set by the list; a clear touches every one
};

class DrawList {
public:
    void clear();
    void add(const DrawCmd& cmd);
    // A triangle mesh; indices count from the first of these vertices.
    void addGeometry(SDL_Texture* texture, std::uint64_t textureId,
                     const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
    std::size_t size() const { return cmds_.size(); }
    const DrawCmd& operator[](std::size_t i) const { return cmds_[i]; }

    // How many commands from the start the two lists have in common.
    std::size_t commonPrefix(const DrawList& other) const;
    // Where this frame can differ from the one before: the bounds of every command of either
    // list that the other one lacks, in the order the other one draws them. Commands both
    // lists draw in the same order paint the same pixels, so every pixel outside these
    // rectangles comes out as it was. Unmerged, unclipped.
    void differences(const DrawList& before, std::vector<SDL_Rect>& out) const;
    // Plays commands [from, to) on the renderer's current target, inside clip.
    void run(SDL_Renderer* renderer, std::size_t from, std::size_t to, const SDL_Rect& clip) const;
    // Plays the commands from `from` on that touch area, inside area and clip: what the whole
    // list paints there, given that the first command played covers area opaquely (a clear
    // fills just the area).
    void runIn(SDL_Renderer* renderer, std::size_t from, const SDL_Rect& area,
               const SDL_Rect& clip) const;
    // How many commands the last run() and runIn() calls played.
    std::size_t played() const { return played_; }
    void resetPlayed() { played_ = 0; }

private:
    bool same(const DrawCmd& a, const DrawList& other, const DrawCmd& b) const;
    void play(SDL_Renderer* r, const DrawCmd& c, const SDL_Rect* clearOnly) const;
    std::vector<DrawCmd> cmds_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    mutable std::size_t played_ = 0;
};

// Damage rectangles made few: those that overlap or nearly touch are joined, everything is
// cut to the window, and when many remain they become their bounding box. Returns the area.
long mergeDamage(std::vector<SDL_Rect>& rects, int windowWidth, int windowHeight);

} // namespace petek

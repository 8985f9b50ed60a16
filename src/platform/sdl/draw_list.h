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
    bool clipped = false; // drawn only inside clip (and inside the clip of the run)
    SDL_Rect clip{};
};

class DrawList {
public:
    void clear();
    // Commands added from now on are drawn only inside r (window pixels); null lifts it.
    void setClip(const SDL_Rect* r);
    void add(const DrawCmd& cmd);
    // A triangle mesh; indices count from the first of these vertices.
    void addGeometry(SDL_Texture* texture, std::uint64_t textureId,
                     const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
    std::size_t size() const { return cmds_.size(); }
    const DrawCmd& operator[](std::size_t i) const { return cmds_[i]; }

    // How many commands from the start the two lists have in common.
    std::size_t commonPrefix(const DrawList& other) const;
    // Plays commands [from, to) on the renderer's current target, inside clip.
    void run(SDL_Renderer* renderer, std::size_t from, std::size_t to, const SDL_Rect& clip) const;

private:
    bool same(const DrawCmd& a, const DrawList& other, const DrawCmd& b) const;
    std::vector<DrawCmd> cmds_;
    bool clipping_ = false;
    SDL_Rect clip_{};
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

} // namespace petek

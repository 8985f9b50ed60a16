// Draws the engine's object tree with SDL_Renderer: shapes and texts from their caches of
// textures, pictures (cut to their shape by a mesh), bars and input fields. Private.
#pragma once

#include "platform/engine/engine.h"
#include "platform/sdl/canvas_mapping.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/shape_cache.h"
#include "platform/sdl/shapes.h"
#include "platform/sdl/text_cache.h"
#include "platform/ui/ui.h"

#include <SDL.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace petek {

class Resources;

class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer* renderer, TextCache& texts, const Resources& resources);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the window to the bar colour and draws every active object in tree order.
    void draw(const Engine& engine, const CanvasMapping& mapping, Color bars);
    // Keep the unchanged start of each frame as a picture and draw only what follows it
    // (worth it where every pixel is drawn by the processor: the software renderer).
    void setLayerCache(bool on);
    // The next frame is drawn in full (the window's pixels were lost or a read-back follows).
    void invalidate() { layerLength_ = 0; }
    // Commands of the last frame, and how many of them came from the kept picture.
    std::size_t lastCommands() const { return prev_.size(); }
    std::size_t lastReused() const { return lastReused_; }

private:
    const Resources& resources_;
    // An object's placement in window pixels, accumulated down the tree.
    struct Placement {
        float x = 0, y = 0;   // canvas units, like worldPosition()
        float sx = 1, sy = 1; // like worldScale()
        float alpha = 1;
        float rotation = 0; // degrees, counter-clockwise, summed down the tree
    };
    // The drawn rectangle: centre, size and turn in window pixels.
    struct Box {
        float cx = 0, cy = 0, w = 0, h = 0;
        float angle = 0; // radians, counter-clockwise as seen
        float left() const { return cx - w / 2; }
        float right() const { return cx + w / 2; }
    };
    struct DrawnText {
        bool drawn = false;
        float x = 0, y = 0;
        int width = 0, height = 0, lastLineWidth = 0, lineHeight = 0;
    };
    using Outline = std::vector<shapes::Pt>;
    struct Paint {
        Color top, bottom;
        bool gradient = false;
        float alpha = 1; // group alpha times any extra fade
    };

    void drawObject(const GameObject& o, const Placement& parent);
    // Every drawing command goes through here first: it clears the window unless the first
    // thing drawn is an opaque copy over all of it.
    void beforeDraw(const SDL_FRect* opaqueCover = nullptr);
    void copy(SDL_Texture* tex, std::uint64_t id, const SDL_FRect& dst, SDL_Color mod,
              SDL_BlendMode blend, double angle = 0, const SDL_FPoint* pivot = nullptr);
    void play(const SDL_Rect& clip);
    Box boxOf(const GameObject& o, const Placement& p) const;
    static std::uint32_t pack(Color c);
    ShapeKey shapeKey(ImageShape shape, const Box& box, float radius) const;
    void drawShape(const ShapeKey& key, const Box& box, float alpha);
    void drawImage(const Image& img, const Box& box, const Placement& p, bool dimmed);
    void drawScrollbar(const Scrollbar& bar, const Box& box, const Placement& p);
    void drawInputField(const InputField& field, const Text* own, const Box& box,
                        const Placement& p);
    DrawnText drawText(const Text& style, const std::string& content, Color color, const Box& box,
                       const Placement& p);

    // Mesh building in the box's own pixel frame (centre at 0, y down), turned and moved
    // onto the window as vertices are added.
    SDL_Vertex vertex(const Box& box, shapes::Pt local, SDL_Color c, float u = 0, float v = 0);
    SDL_Color colorAt(const Paint& paint, const Box& box, shapes::Pt local, float fade = 1);
    void fan(const Box& box, const Outline& poly, const Paint& paint, bool uv);
    void ring(const Box& box, const Outline& outer, float outerFade, const Outline& inner,
              float innerFade, const Paint& paint, bool uv);
    void fillShape(const Box& box, const shapes::Shape& shape, const Paint& paint, bool soft,
                   SDL_Texture* texture = nullptr, std::uint64_t id = 0);
    void flush(SDL_Texture* texture = nullptr, std::uint64_t id = 0);
    struct Picture {
        SDL_Texture* texture = nullptr; // null: could not be loaded
        std::uint64_t id = 0;
    };
    const Picture& picture(const std::string& path);

    // A kept layer is worth its copy only when it saves more than a few commands.
    static constexpr std::size_t kMinLayer = 4;

    SDL_Renderer* renderer_;
    TextCache& texts_;
    ShapeCache shapes_;
    CanvasMapping mapping_;
    const GameObject* focused_ = nullptr;
    Color bars_;
    bool clearPending_ = false;
    std::set<const Text*> hiddenPlaceholders_;
    std::optional<SDL_Rect> mask_; // the clip of the masks around the object being drawn
    std::map<std::string, Picture> pictures_;
    DrawList list_, prev_, layerList_;
    bool layerCache_ = false;
    SDL_Texture* layer_ = nullptr; // the picture of layerList_'s first layerLength_ commands
    int layerW_ = 0, layerH_ = 0;
    std::size_t layerLength_ = 0;
    std::size_t lastReused_ = 0;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
};

} // namespace petek

// The canvas-to-window arithmetic and the shape outlines, checked without a window.
#include "platform/sdl/canvas_mapping.h"
#include "platform/sdl/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace petek;

namespace {

struct MappingCase {
    int w, h;
    float scale;
    PixelRect canvas;
    // Canvas points and the window pixels they must land on.
    Vec2 canvasPoint, pixel;
};

TEST(SdlMapping, CanvasLandsOnTheWindowAsDrawnAndTouched) {
    const MappingCase cases[] = {
        // The default window: exactly three quarters of the canvas.
        {540, 960, 0.75f, {0, 0, 540, 960}, {0, 0}, {270, 480}},
        {540, 960, 0.75f, {0, 0, 540, 960}, {-360, 640}, {0, 0}},
        {540, 960, 0.75f, {0, 0, 540, 960}, {360, -640}, {540, 960}},
        {540, 960, 0.75f, {0, 0, 540, 960}, {100, 200}, {345, 330}},
        // A phone-sized window: one and a half.
        {1080, 1920, 1.5f, {0, 0, 1080, 1920}, {-100, -200}, {390, 1260}},
        {1080, 1920, 1.5f, {0, 0, 1080, 1920}, {360, 640}, {1080, 0}},
        // A square window: the height decides, bars left and right.
        {1000, 1000, 0.78125f, {218, 0, 563, 1000}, {0, 0}, {500, 500}},
        {1000, 1000, 0.78125f, {218, 0, 563, 1000}, {-360, 640}, {218.75f, 0}},
        // A wide-and-short window the other way round: bars above and below.
        {720, 2560, 1.0f, {0, 640, 720, 1280}, {0, 640}, {360, 640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        CanvasMapping m = CanvasMapping::forWindow(c.w, c.h);
        EXPECT_FLOAT_EQ(m.scale, c.scale);
        EXPECT_EQ(m.canvasRect(), c.canvas);
        Vec2 p = m.toWindow(c.canvasPoint);
        EXPECT_NEAR(p.x, c.pixel.x, 1e-3);
        EXPECT_NEAR(p.y, c.pixel.y, 1e-3);
        // Touch goes the other way and must come back to the same canvas point.
        Vec2 back = m.toCanvas(c.pixel);
        EXPECT_NEAR(back.x, c.canvasPoint.x, 1e-3);
        EXPECT_NEAR(back.y, c.canvasPoint.y, 1e-3);
    }
}

TEST(SdlShapes, HexagonIsFlatToppedWithCornersAtLeftAndRight) {
    auto hex = shapes::Shape::of(ImageShape::Hexagon, 200, 173.2f, 0).outline();
    ASSERT_EQ(hex.size(), 6u);
    auto [minX, maxX] =
        std::minmax_element(hex.begin(), hex.end(), [](auto& a, auto& b) { return a.x < b.x; });
    // One corner at each side, at mid height; two corners on the top and bottom edges.
    EXPECT_FLOAT_EQ(minX->x, -100);
    EXPECT_FLOAT_EQ(minX->y, 0);
    EXPECT_FLOAT_EQ(maxX->x, 100);
    EXPECT_FLOAT_EQ(maxX->y, 0);
    int top = 0, bottom = 0;
    for (auto& p : hex) {
        if (std::fabs(p.y + 86.6f) < 1e-3f) ++top;
        if (std::fabs(p.y - 86.6f) < 1e-3f) ++bottom;
    }
    EXPECT_EQ(top, 2);
    EXPECT_EQ(bottom, 2);
}

TEST(SdlShapes, OffsetMovesEveryEdgeByTheSameDistance) {
    // A regular hexagon of circumradius 100 has its edges 86.6 from the centre; a rim of 10
    // leaves them at 76.6, which puts the corners at 76.6 / cos 30 = 88.45.
    auto shape = shapes::Shape::of(ImageShape::Hexagon, 200, 173.205f, 0);
    auto hex = shape.outline();
    auto in = shape.outline(10);
    ASSERT_EQ(in.size(), hex.size());
    for (auto& p : in)
        EXPECT_NEAR(std::hypot(p.x, p.y), 88.45f, 0.05f);
    auto out = shape.outline(-10);
    for (auto& p : out)
        EXPECT_NEAR(std::hypot(p.x, p.y), 111.55f, 0.05f);
    EXPECT_NEAR(shape.maxInset(), 86.6f, 0.05f);

    // Rounded corners stay inside the box and touch its edges; the rim's inner edge has as
    // many points as the outer one and keeps its distance all the way round.
    auto rounded = shapes::Shape::of(ImageShape::RoundedRect, 300, 100, 30);
    auto rr = rounded.outline();
    auto rim = rounded.outline(8);
    ASSERT_EQ(rim.size(), rr.size());
    for (std::size_t i = 0; i < rr.size(); ++i)
        EXPECT_NEAR(std::hypot(rr[i].x - rim[i].x, rr[i].y - rim[i].y), 8, 0.01f);
    float lo = 1e9f, hi = -1e9f;
    for (auto& p : rr) {
        EXPECT_LE(std::fabs(p.x), 150.001f);
        EXPECT_LE(std::fabs(p.y), 50.001f);
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    EXPECT_FLOAT_EQ(lo, -50);
    EXPECT_FLOAT_EQ(hi, 50);
    // An inset larger than the shape stops at its middle instead of turning it inside out.
    auto squashed = rounded.outline(500);
    ASSERT_EQ(squashed.size(), rr.size());
    for (auto& p : squashed)
        EXPECT_LE(std::fabs(p.y), 0.5f);
}

} // namespace

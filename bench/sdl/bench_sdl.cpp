// The window's costs: time from start to the first frame on screen, the drawing of a steady
// puzzle-like frame (28 lettered cells and a few texts), and the process's peak memory.
#include "petek/build_config.h"
#include "platform/engine/engine.h"
#include "platform/resources/resources.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui/ui.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace petek;
using Clock = std::chrono::steady_clock;

namespace {

// Taken while the program loads, before main: start-up counts everything after exec.
const Clock::time_point processStart = Clock::now();

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

GameObject& make(Engine& e, GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
    GameObject& o = e.createObject(name, parent);
    o.transform.localPosition = {at.x, at.y, 0};
    o.transform.size = size;
    return o;
}

Text& label(GameObject& o, const std::string& s, float size, Color c, bool bold = true) {
    Text& t = o.addComponent<Text>(s);
    t.fontSize = size;
    t.color = c;
    t.bold = bold;
    return t;
}

// A board like the puzzle scene's: the faint honeycomb behind 28 letter cells, the topic
// ribbon, the counters, the traced word and the bottom buttons.
void buildBoard(Engine& e) {
    GameObject& bg = make(e, nullptr, "bg", {}, {720, 1280});
    auto& bgi = bg.addComponent<Image>();
    bgi.color = Color::hex(0x1D2747);
    bgi.gradient = true;
    bgi.gradientBottom = Color::hex(0x34407A);

    const float R = 64;
    const char* letters = "ÜTÜMASAKEDİĞŞÇÖABCDEFGHIJKLM";
    std::vector<Vec2> cells;
    for (int c = 1; c <= 5; ++c) {
        float first = c % 2 == 1 ? 0.5f : 1.f, last = c % 2 == 1 ? 5.5f : 5.f;
        for (float r = first; r <= last; r += 1)
            cells.push_back(
                {(static_cast<float>(c) - 3) * 1.5f * R, 40 + (3 - r) * 1.7320508f * R});
    }
    GameObject& board = make(e, nullptr, "board", {}, {});
    for (std::size_t i = 0; i < cells.size(); ++i) {
        GameObject& ghost = make(e, &board, "ghost", cells[i], {2 * R - 6, 1.7320508f * R - 5});
        auto& g = ghost.addComponent<Image>();
        g.shape = ImageShape::Hexagon;
        g.color = Color{1, 1, 1, 0.05f};
        g.outlineColor = Color{1, 1, 1, 0.22f};
        g.outlineWidth = 2;
    }
    std::u16string dummy;
    std::size_t at = 0;
    std::string text = letters;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        GameObject& cell = make(e, &board, "cell", cells[i], {2 * R - 6, 1.7320508f * R - 5});
        auto& img = cell.addComponent<Image>();
        img.shape = ImageShape::Hexagon;
        img.color = i % 5 == 0 ? Color{0, 1, 0, 1} : Color::hex(0xFFE08A);
        img.outlineColor = Color::hex(0xC99A2E);
        img.outlineWidth = 5;
        img.dropShadow = true;
        // One letter of the string, whole code points.
        std::size_t len = 1;
        while (at + len < text.size() &&
               (static_cast<unsigned char>(text[at + len]) & 0xC0) == 0x80)
            ++len;
        std::string letter = at < text.size() ? text.substr(at, len) : "A";
        at = std::min(text.size(), at + len);
        GameObject& l = make(e, &cell, "letter", {}, cell.transform.size);
        label(l, letter, 0.8f * R, i % 5 == 0 ? colors::white : colors::black).wrap = false;
    }

    GameObject& strip = make(e, nullptr, "strip", {0, 590}, {700, 90});
    auto& si = strip.addComponent<Image>();
    si.shape = ImageShape::RoundedRect;
    si.cornerRadius = 40;
    si.color = Color{0, 0, 0, 0.25f};
    for (int i = 0; i < 3; ++i) {
        GameObject& n = make(e, &strip, "count", {-250.f + 160 * i, 0}, {90, 50});
        label(n, std::to_string(5 + 9 * i), 34, colors::white);
    }
    label(make(e, &strip, "puzzles", {250, 0}, {190, 50}), "7/30", 32, colors::white);

    GameObject& ribbon = make(e, nullptr, "ribbon", {0, 480}, {660, 92});
    auto& ri = ribbon.addComponent<Image>();
    ri.shape = ImageShape::RoundedRect;
    ri.cornerRadius = 24;
    ri.color = Color::hex(0xF7B733);
    ri.dropShadow = true;
    label(make(e, &ribbon, "topic", {}, {630, 84}), "EV EŞYASI", 36, Color::hex(0x1D2747));

    GameObject& word = make(e, nullptr, "word", {0, -390}, {600, 80});
    auto& wi = word.addComponent<Image>();
    wi.shape = ImageShape::RoundedRect;
    wi.cornerRadius = 36;
    wi.color = Color{1, 1, 1, 0.9f};
    label(make(e, &word, "traced", {}, {580, 70}), "ÜTÜ", 44, Color::hex(0x1D2747)).letterSpacing =
        8;

    const char* captions[] = {"İPUCU", "HARF", "HEDİYE", "MAĞAZA"};
    for (int i = 0; i < 4; ++i) {
        GameObject& b = make(e, nullptr, "button", {-255.f + 170 * i, -505}, {104, 104});
        auto& bi = b.addComponent<Image>();
        bi.shape = ImageShape::Circle;
        bi.color = Color::hex(0x4FC3F7);
        bi.outlineColor = Color{1, 1, 1, 0.85f};
        bi.outlineWidth = 4;
        bi.dropShadow = true;
        b.addComponent<Button>();
        label(make(e, &b, "caption", {0, -80}, {160, 30}), captions[i], 22, colors::white);
    }
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1)));
    return v[i];
}

} // namespace

int main(int argc, char** argv) {
    int frames = 300, w = 540, h = 960;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--window" && i + 1 < argc &&
                   std::sscanf(argv[++i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
        } else {
            std::fprintf(stderr, "usage: bench_sdl [--frames N] [--window WxH]\n");
            return 2;
        }
    }
    Resources::setRoot(config::buildAssetsDir);
    SdlOptions o;
    o.width = w;
    o.height = h;
    o.vsync = false; // measuring the drawing, not the display's refresh
    auto backend = SdlBackend::create(o);
    if (!backend) {
        std::fprintf(stderr, "bench_sdl: no window (is DISPLAY set? see bench/sdl/run.sh)\n");
        return 1;
    }
    Engine engine;
    backend->attach(engine);
    engine.registerScene(0, buildBoard);
    engine.loadSceneNow(0);
    backend->pollEvents(engine);
    engine.frame(16667);
    backend->draw(engine);
    backend->present();
    const double startup = ms(Clock::now() - processStart);

    // Median and 95th percentile of drawing and presenting, over frames that each first
    // change the scene as the case says.
    auto measure = [&](const char* name, const std::function<void(int)>& change) {
        std::vector<double> draw;
        std::size_t reused = 0, commands = 0;
        for (int i = 0; i < frames; ++i) {
            change(i);
            backend->pollEvents(engine);
            engine.frame(16667);
            auto t0 = Clock::now();
            backend->draw(engine);
            backend->present();
            draw.push_back(ms(Clock::now() - t0));
            reused += backend->lastFrame().reused;
            commands += backend->lastFrame().commands;
        }
        std::printf("%s: draw_present_median_ms %.3f p95 %.3f (%zu of %zu commands a frame "
                    "from the kept layer)\n",
                    name, percentile(draw, 0.5), percentile(draw, 0.95),
                    reused / static_cast<std::size_t>(frames),
                    commands / static_cast<std::size_t>(frames));
        return percentile(draw, 0.5);
    };
    Image& background = *engine.find("bg")->getComponent<Image>();
    GameObject* middle = nullptr;
    engine.forEachObject(
        [&](GameObject& o) {
            if (o.name == "cell" && !middle) middle = &o;
        },
        false);
    const Color idle = middle->getComponent<Image>()->color;
    // The board at rest: nothing changes between frames (the goal's case).
    double steady = measure("steady", [](int) {});
    // A wrong word: the first cell flashes red and back; what is drawn before it stays kept.
    measure("one cell changing", [&](int i) {
        middle->getComponent<Image>()->color = i % 2 ? Color{1, 0, 0, 1} : idle;
    });
    // Everything from the background up, every frame: the cost of drawing itself.
    measure("full redraw", [&](int i) {
        background.gradientBottom = i % 2 ? Color::hex(0x34407A) : Color::hex(0x34407B);
    });
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("window %dx%d, %d frames a case, text renders %llu (cached %zu)\n", w, h, frames,
                static_cast<unsigned long long>(backend->textRenders()), backend->cachedTexts());
    std::printf("startup_to_first_frame_ms %.1f (goal < 300)\n", startup);
    std::printf("steady_draw_present_median_ms %.3f (goal < 4)\n", steady);
    std::printf("peak_rss_mb %.1f (goal < 80)\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
    return 0;
}

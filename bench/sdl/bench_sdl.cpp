// The window's costs: time from start to the first frame on screen, the drawing of a steady
// frame of the real puzzle scene with a full 28-cell board, and the process's peak memory.
#include "app/application.h"
#include "common/kayit_anahtarlari.h"
#include "common/sahneler.h"
#include "petek/build_config.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "puzzle/data/katalog.h"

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
    AppOptions opt;
    opt.assets = config::buildAssetsDir;
    Application app(opt);
    SdlOptions o;
    o.width = w;
    o.height = h;
    o.vsync = false; // measuring the drawing, not the display's refresh
    auto backend = SdlBackend::create(o, app.resources());
    if (!backend) {
        std::fprintf(stderr, "bench_sdl: no window (is DISPLAY set? see bench/sdl/run.sh)\n");
        return 1;
    }
    // The English catalogue's first puzzle of 28 letters fills the whole board.
    Prefs* prefs = &app.prefs();
    int full = -1;
    {
        std::vector<BulmacaModel> list;
        Random rastgele(1);
        Katalog katalog(list, app.resources(), rastgele);
        _engEkle(katalog, 0);
        for (std::size_t i = 0; i < list.size() && full < 0; ++i)
            if (list[i].harfSayisi() == 28) full = static_cast<int>(i);
    }
    if (full < 0) {
        std::fprintf(stderr, "bench_sdl: the eng catalogue has no 28-letter puzzle\n");
        return 1;
    }
    prefs->set(anahtar::Mod, "eng");
    prefs->set(anahtar::sonBulmacaNoEng, full);
    prefs->set(anahtar::IpucuMiktarim, 5);
    Engine& engine = app.engine();
    backend->attach(engine);
    engine.loadSceneNow(sahne::bulmaca);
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
    // Let the opening curtain finish before measuring the board at rest.
    for (int i = 0; i < 60; ++i) {
        backend->pollEvents(engine);
        engine.frame(16667);
        backend->draw(engine);
        backend->present();
    }
    Image& background = *engine.find("arkaPlan")->getComponent<Image>();
    GameObject* middle = nullptr;
    int cells = 0;
    engine.forEachObject(
        [&](GameObject& o) {
            if (o.name != "zemin" || !o.parent() || o.parent()->name != "harf") return;
            ++cells;
            if (!middle) middle = &o;
        },
        false);
    if (!middle) {
        std::fprintf(stderr, "bench_sdl: no board was built\n");
        return 1;
    }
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
    std::printf("board cells %d\n", cells);
    std::printf("window %dx%d, %d frames a case, text renders %llu (cached %zu)\n", w, h, frames,
                static_cast<unsigned long long>(backend->textRenders()), backend->cachedTexts());
    std::printf("startup_to_first_frame_ms %.1f (goal < 300)\n", startup);
    std::printf("steady_draw_present_median_ms %.3f (goal < 4)\n", steady);
    std::printf("peak_rss_mb %.1f (goal < 80)\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
    backend->detach(engine);
    return 0;
}

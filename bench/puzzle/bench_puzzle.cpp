// The puzzle scene without a window, on a one-puzzle catalogue of 28 letters (the whole
// board): building the board (goal under 200 microseconds) and one frame of the scene with
// the full board on it (goal under 30 microseconds).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/application.h"
#include "common/kayit_anahtarlari.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/headless/headless.h"
#include "platform/store/prefs.h"
#include "puzzle/scene/bulmaca.h"

namespace {

using namespace petek;

// One engine with the puzzle scene loaded in "eng" mode on the bench's own catalogue.
AppOptions secenekler() {
    AppOptions o;
    o.assets = std::filesystem::path(PETEK_SOURCE_DIR) / "bench" / "puzzle" / "fixtures";
    o.seed = 1;
    return o;
}

struct Sahne {
    LogCapture quiet;
    Application app{secenekler()};
    Engine& engine = app.engine();
    HeadlessDevice device;
    HeadlessAudio audio;
    FrameClock clock;

    Sahne() {
        engine.setDevice(&device);
        engine.setAudio(&audio);
        app.prefs().set(anahtar::Mod, "eng");
        engine.loadSceneNow(1);
        frame();
    }
    void frame() { engine.frame(clock.nextFrameMicros()); }
    Bulmaca& bulmaca() { return *engine.find("GameManager")->getComponent<Bulmaca>(); }
    // Played audio and the log would grow over millions of frames.
    void temizle() {
        audio.played.clear();
        quiet.take();
    }
};

void BM_TahtaKur28(benchmark::State& state) {
    Sahne s;
    Bulmaca& b = s.bulmaca();
    if (b.suankiKelimeninHarfleri.size() != 28) {
        state.SkipWithError("the bench catalogue did not give a 28-letter board");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& ref : b.suankiKelimeninHarfleri)
            if (GameObject* kok = ref.get()) s.engine.destroy(kok);
        s.frame(); // the destroys take effect at the end of a frame
        s.temizle();
        state.ResumeTiming();
        b.tahtaKur(0);
        benchmark::DoNotOptimize(b.suankiKelimeninHarfleri.data());
    }
    state.counters["cells"] = static_cast<double>(b.suankiKelimeninHarfleri.size());
}
BENCHMARK(BM_TahtaKur28)->Unit(benchmark::kMicrosecond);

void BM_KareTamTahta(benchmark::State& state) {
    Sahne s;
    if (s.bulmaca().suankiKelimeninHarfleri.size() != 28) {
        state.SkipWithError("the bench catalogue did not give a 28-letter board");
        return;
    }
    std::int64_t n = 0;
    for (auto _ : state) {
        s.frame();
        if (++n % 4096 == 0) {
            state.PauseTiming();
            s.temizle();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_KareTamTahta)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

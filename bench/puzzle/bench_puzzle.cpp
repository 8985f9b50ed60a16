// The puzzle scene without a window, on a one-puzzle catalogue of 28 letters (the whole
// board): building the board (goal under 200 microseconds) and one frame of the scene with
// the full board on it (goal under 30 microseconds).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "common/kayit_anahtarlari.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/headless/headless.h"
#include "platform/resources/resources.h"
#include "platform/store/prefs.h"
#include "puzzle/scene/bulmaca.h"
#include "scenes/scenes.h"

namespace {

using namespace petek;

// One engine with the puzzle scene loaded in "eng" mode on the bench's own catalogue.
struct Sahne {
    LogCapture quiet;
    std::unique_ptr<Prefs> prefs = Prefs::openInMemory();
    Engine engine;
    HeadlessDevice device;
    HeadlessAudio audio;
    FrameClock clock;

    Sahne() {
        engine.setDevice(&device);
        engine.setAudio(&audio);
        Prefs::setCurrent(prefs.get());
        Resources::setRoot(std::filesystem::path(PETEK_SOURCE_DIR) / "bench" / "puzzle" /
                           "fixtures");
        prefs->set(anahtar::Mod, "eng");
        registerGameScenes(engine);
        Random::seed(1);
        engine.loadSceneNow(1);
        frame();
    }
    ~Sahne() { Prefs::setCurrent(nullptr); }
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

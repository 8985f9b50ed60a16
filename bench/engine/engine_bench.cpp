// One headless frame of a scene of 200 objects, 20 of them with a waiting timed sequence; and
// the same scene ten and a hundred times over, to show how a frame grows with the objects; an
// empty scene is the baseline.
#include "platform/engine/engine.h"
#include "platform/headless/headless.h"
#include "platform/ui/ui.h"

#include <benchmark/benchmark.h>

using namespace petek;

namespace {

class Ticker : public Cloneable<Ticker, Behaviour> {
public:
    int frames = 0;
    void update() override { ++frames; }
};

class Waiter : public Cloneable<Waiter, Behaviour> {
public:
    Sequence loop() {
        for (;;)
            co_await wait(0.5);
    }
    void start() override { startSequence(loop()); }
};

void BM_FrameObjectsSequences(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0)) / 10;
    Engine e;
    HeadlessDevice device;
    HeadlessAudio audio;
    e.setDevice(&device);
    e.setAudio(&audio);
    e.registerScene(0, [groups](Engine& en) {
        for (int i = 0; i < groups; ++i) {
            GameObject& group = en.createObject("group" + std::to_string(i));
            group.addComponent<Waiter>();
            for (int k = 0; k < 9; ++k) {
                GameObject& o = en.createObject("o" + std::to_string(i * 10 + k), &group);
                o.transform.size = {50, 50};
                o.addComponent<Image>();
                if (k % 3 == 0) o.addComponent<Ticker>();
                if (k == 4) o.addComponent<Text>("A");
            }
        }
    });
    e.loadSceneNow(0);
    FrameClock clock;
    e.frame(clock.nextFrameMicros());
    for (auto _ : state)
        e.frame(clock.nextFrameMicros());
    state.counters["sequences"] = static_cast<double>(e.runningSequenceCount());
}
BENCHMARK(BM_FrameObjectsSequences)->Arg(0)->Arg(200)->Arg(2000)->Arg(20000);

} // namespace

BENCHMARK_MAIN();

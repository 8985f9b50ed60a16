// petek: the game in a window. Wires the SDL backend, the saved state, the resources and the
// scenes together, then runs the frame loop until the window closes or the game quits.
#include "petek/build_config.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/resources/resources.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/store/credential_store.h"
#include "platform/store/prefs.h"
#include "scenes/kit.h"
#include "scenes/scenes.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace petek;
namespace fs = std::filesystem;

namespace {

void usage(std::ostream& out) {
    out << "usage: petek [options]\n"
           "  --window WxH          window size in pixels (default 540x960)\n"
           "  --data-dir DIR        where the saved game lives (default "
        << Prefs::defaultDataDir().string()
        << ")\n"
           "  --assets DIR          the game's assets (default: the build's assets folder)\n"
           "  --seed N              seeds the shared random generator (repeatable boards)\n"
           "  --scene N             starts in scene N instead of the menu (1: the puzzle)\n"
           "  --screenshot FILE     writes a PNG of the window ...\n"
           "  --after SECONDS       ... once that many seconds of play have passed (the game\n"
           "                        goes on); several --screenshot/--after pairs may be given\n"
           "  --quit-after SECONDS  ends the game after that many seconds\n"
           "  --help                this text\n";
}

struct Shot {
    fs::path file;
    double after = -1;
    bool taken = false;
};

struct Options {
    int width = 540, height = 960;
    fs::path dataDir, assets;
    std::optional<std::uint32_t> seed;
    int scene = sahne::menu;
    std::vector<Shot> shots;
    double quitAfter = -1;
};

template <class T> bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseSeconds(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out) && out >= 0;
    } catch (...) {
        return false;
    }
}

bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    return parseNumber(s.substr(0, x), w) && parseNumber(s.substr(x + 1), h) && w >= 100 &&
           h >= 100 && w <= 16384 && h <= 16384;
}

// Fills opt from the command line; a message and false for anything it cannot use.
bool parse(int argc, char** argv, Options& opt, bool& help) {
    auto fail = [](const std::string& msg) {
        std::cerr << "petek: " << msg << "\n";
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            help = true;
            return true;
        }
        static const std::vector<std::string> withValue = {
            "--window", "--data-dir",   "--assets", "--seed",
            "--scene",  "--screenshot", "--after",  "--quit-after"};
        if (std::find(withValue.begin(), withValue.end(), a) == withValue.end())
            return fail("unknown option " + a);
        if (i + 1 >= argc) return fail(a + " needs a value");
        std::string v = argv[++i];
        if (a == "--window") {
            if (!parseSize(v, opt.width, opt.height))
                return fail("--window wants WIDTHxHEIGHT in pixels, 100 to 16384 each, not " + v);
        } else if (a == "--data-dir") {
            opt.dataDir = v;
        } else if (a == "--assets") {
            opt.assets = v;
        } else if (a == "--seed") {
            std::uint32_t s = 0;
            if (!parseNumber(v, s))
                return fail("--seed wants a whole number 0 to 4294967295, not " + v);
            opt.seed = s;
        } else if (a == "--scene") {
            if (!parseNumber(v, opt.scene)) return fail("--scene wants a scene number, not " + v);
        } else if (a == "--screenshot") {
            opt.shots.push_back({v});
        } else if (a == "--after") {
            double s = 0;
            if (!parseSeconds(v, s)) return fail("--after wants seconds (0 or more), not " + v);
            if (opt.shots.empty() || opt.shots.back().after >= 0)
                return fail("--after belongs to the --screenshot before it");
            opt.shots.back().after = s;
        } else if (a == "--quit-after") {
            if (!parseSeconds(v, opt.quitAfter))
                return fail("--quit-after wants seconds (0 or more), not " + v);
        }
    }
    for (auto& s : opt.shots)
        if (s.after < 0) return fail("--screenshot " + s.file.string() + " needs --after SECONDS");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    bool help = false;
    if (!parse(argc, argv, opt, help)) {
        usage(std::cerr);
        return 2;
    }
    if (help) {
        usage(std::cout);
        return 0;
    }

    if (opt.assets.empty()) {
        std::error_code ec;
        opt.assets = fs::is_directory(config::buildAssetsDir, ec) ? fs::path(config::buildAssetsDir)
                                                                  : fs::path("assets");
    }
    if (std::error_code ec; !fs::is_directory(opt.assets, ec))
        Log::error("The assets folder " + opt.assets.string() +
                   " does not exist: puzzles, sounds and fonts will be missing");
    Resources::setRoot(opt.assets);

    if (opt.dataDir.empty()) opt.dataDir = Prefs::defaultDataDir();
    std::unique_ptr<Prefs> prefs = Prefs::open(opt.dataDir);
    std::unique_ptr<CredentialStore> credentials = openCredentialStore(opt.dataDir);
    Prefs::setCurrent(prefs.get());
    CredentialStore::setCurrent(credentials.get());

    SdlOptions window;
    window.width = opt.width;
    window.height = opt.height;
    window.bars = kit::palette::backgroundTop;
    std::unique_ptr<SdlBackend> backend = SdlBackend::create(window);
    if (!backend) {
        std::cerr << "petek: no window could be opened (see the log above)\n";
        Prefs::setCurrent(nullptr);
        CredentialStore::setCurrent(nullptr);
        return 1;
    }
    // Going to the background is the last safe moment on a phone: the system may end the
    // process without another word.
    backend->onPauseChanged = [&prefs](bool paused) {
        if (paused) prefs->onPause();
    };

    int status = 0;
    {
        Engine engine;
        backend->attach(engine);
        registerGameScenes(engine);
        if (!engine.hasScene(opt.scene)) {
            std::cerr << "petek: there is no scene " << opt.scene << " (0 to 3)\n";
            status = 2;
        } else {
            if (opt.seed) Random::seed(*opt.seed);
            engine.loadSceneNow(opt.scene);

            using Clock = std::chrono::steady_clock;
            constexpr auto kFrame = std::chrono::microseconds(16667);
            const auto start = Clock::now();
            auto last = start;
            while (true) {
                backend->pollEvents(engine);
                if (backend->closeRequested() || engine.quitRequested()) break;
                const auto now = Clock::now();
                // A long stall (a dragged window, a debugger) must not fast-forward the game.
                auto micros =
                    std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
                last = now;
                engine.frame(std::clamp<std::int64_t>(micros, 0, 100000));
                if (backend->closeRequested() || engine.quitRequested()) break;

                backend->draw(engine);
                double played = std::chrono::duration<double>(now - start).count();
                for (auto& shot : opt.shots)
                    if (!shot.taken && played >= shot.after) {
                        shot.taken = true;
                        if (backend->saveScreenshot(shot.file))
                            Log::info("Screenshot written: " + shot.file.string());
                    }
                backend->present();
                if (opt.quitAfter >= 0 && played >= opt.quitAfter) break;
                // Vsync paces the loop where the driver has it; elsewhere this keeps it near
                // 60 frames a second instead of spinning a core.
                std::this_thread::sleep_until(now + kFrame);
            }
        }
    }
    prefs->onPause();
    Prefs::setCurrent(nullptr);
    CredentialStore::setCurrent(nullptr);
    return status;
}

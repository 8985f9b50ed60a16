// petek: the game in a window. Wires the SDL backend to the application, then steps it, one
// frame at a time, until the window closes or the game quits.
#include "app/application.h"
#include "petek/build_config.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/store/prefs.h"
#include "scenes/kit.h"
#include "scenes/scenes.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

using namespace petek;
namespace fs = std::filesystem;

namespace {

struct Shot {
    fs::path file;
    double after = 0;
    bool taken = false;
};

struct Options {
    int width = 540, height = 960;
    AppOptions app;
    int scene = sahne::menu;
    std::vector<Shot> shots;
    double quitAfter = -1;
    fs::path writeLog;
};

// The window's host: one call of step() is one frame of the game, drawn and shown. The desktop
// loop below calls it at the display's pace; another host (a browser page) can call it from its
// own loop.
class WindowGame {
public:
    WindowGame(Options& opt, SdlBackend& backend, Application& app)
        : opt_(opt), backend_(backend), app_(app), start_(Clock::now()), last_(start_) {}

    // False once the game is over.
    bool step() {
        Engine& engine = app_.engine();
        backend_.pollEvents(engine);
        if (backend_.closeRequested() || engine.quitRequested()) return false;
        const auto now = Clock::now();
        // A long stall (a dragged window, a debugger) must not fast-forward the game.
        auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - last_).count();
        last_ = now;
        app_.frame(std::clamp<std::int64_t>(micros, 0, 100000));
        if (backend_.closeRequested() || engine.quitRequested()) return false;

        backend_.draw(engine);
        double played = std::chrono::duration<double>(now - start_).count();
        for (auto& shot : opt_.shots)
            if (!shot.taken && played >= shot.after) {
                shot.taken = true;
                if (backend_.saveScreenshot(shot.file))
                    Log::info("Screenshot written: " + shot.file.string());
                else
                    failed_ = true;
            }
        backend_.present();
        return !(opt_.quitAfter >= 0 && played >= opt_.quitAfter);
    }

    // Waits until the next frame is due.
    void waitForNextFrame() {
        // Vsync paces the loop where the driver has it; elsewhere this keeps it near 60 frames
        // a second instead of spinning a core.
        std::this_thread::sleep_until(last_ + std::chrono::microseconds(16667));
    }

    bool screenshotFailed() const { return failed_; }

private:
    using Clock = std::chrono::steady_clock;
    Options& opt_;
    SdlBackend& backend_;
    Application& app_;
    Clock::time_point start_, last_;
    bool failed_ = false;
};

// Fills opt from the command line; false with the exit status when the program should stop.
bool parse(int argc, char** argv, Options& opt, int& status) {
    CLI::App cli{"Petek, a honeycomb word puzzle game, in a window.", "petek"};
    std::string window = "540x960";
    std::vector<std::string> shotFiles;
    std::vector<double> shotTimes;
    std::optional<std::uint32_t> seed;
    cli.add_option("--window", window, "window size in pixels, WIDTHxHEIGHT")
        ->capture_default_str();
    cli.add_option("--data-dir", opt.app.dataDir, "where the saved game lives")
        ->default_str(Prefs::defaultDataDir().string());
    cli.add_option("--assets", opt.app.assets, "the game's assets")
        ->default_str("the build's assets folder");
    cli.add_option("--seed", seed, "seeds the shared random generator (repeatable boards)");
    std::string ads = config::adsPlatform;
    cli.add_option("--ads", ads, "the ads platform: house (the game's own ads) or none")
        ->check(CLI::IsMember({"house", "none"}))
        ->capture_default_str();
    cli.add_option("--scene", opt.scene, "starts in scene N instead of the menu (1: the puzzle)")
        ->check(CLI::Range(0, 3));
    cli.add_option("--screenshot", shotFiles,
                   "writes a PNG of the window once the --after that follows it has passed; "
                   "repeatable, one --after for each");
    cli.add_option("--after", shotTimes, "seconds of play before the matching screenshot")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--quit-after", opt.quitAfter, "ends the game after that many seconds")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--write-log", opt.writeLog,
                   "appends a line to FILE for every write of the saved game, before and after "
                   "its commit (for tests that kill the game)");
    cli.add_option("--record-url", opt.app.recordUrl,
                   "the online game record's endpoint (https://, or http:// on this machine)")
        ->default_str(config::recordUrl);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        status = cli.exit(e);
        return false;
    }
    auto x = window.find('x');
    try {
        if (x == std::string::npos) throw std::invalid_argument("no x");
        std::size_t used = 0;
        opt.width = std::stoi(window.substr(0, x), &used);
        if (used != x) throw std::invalid_argument("width");
        opt.height = std::stoi(window.substr(x + 1), &used);
        if (used != window.size() - x - 1) throw std::invalid_argument("height");
    } catch (const std::exception&) {
        opt.width = 0;
    }
    if (opt.width < 100 || opt.height < 100 || opt.width > 16384 || opt.height > 16384) {
        std::cerr << "petek: --window wants WIDTHxHEIGHT in pixels, 100 to 16384 each, not "
                  << window << "\n";
        status = 2;
        return false;
    }
    if (shotFiles.size() != shotTimes.size()) {
        std::cerr << "petek: every --screenshot FILE needs its own --after SECONDS\n";
        status = 2;
        return false;
    }
    for (std::size_t i = 0; i < shotFiles.size(); ++i)
        opt.shots.push_back({shotFiles[i], shotTimes[i]});
    opt.app.seed = seed;
    opt.app.ads = adsChoiceNamed(ads).value_or(AdsChoice::None);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    int status = 0;
    if (!parse(argc, argv, opt, status)) return status;
    if (opt.app.assets.empty()) {
        std::error_code ec;
        opt.app.assets = fs::is_directory(config::buildAssetsDir, ec)
                             ? fs::path(config::buildAssetsDir)
                             : fs::path("assets");
    }
    if (opt.app.dataDir.empty()) opt.app.dataDir = Prefs::defaultDataDir();

    Application app(opt.app);
    if (!opt.writeLog.empty() && !app.prefs().logWritesTo(opt.writeLog)) {
        std::cerr << "petek: cannot open the write log " << opt.writeLog << "\n";
        return 2;
    }
    SdlOptions window;
    window.width = opt.width;
    window.height = opt.height;
    window.bars = kit::palette::backgroundTop;
    std::unique_ptr<SdlBackend> backend = SdlBackend::create(window, app.resources());
    if (!backend) {
        std::cerr << "petek: no window could be opened (see the log above)\n";
        return 1;
    }
    // Going to the background is the last safe moment on a phone: the system may end the
    // process without another word.
    backend->onPauseChanged = [&app](bool paused) {
        if (paused) app.paused();
    };
    backend->attach(app.engine());
    app.engine().loadSceneNow(opt.scene);
    {
        WindowGame game(opt, *backend, app);
        while (game.step())
            game.waitForNextFrame();
        if (game.screenshotFailed()) status = 1;
    }
    backend->detach(app.engine());
    return status;
}

// petek-sim: the real scenes without a window, driven by a script (docs/SCRIPTING.md).
// Without --data-dir the saved state lives in memory only, so a script never touches a
// player's own save.
#include "petek/build_config.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless.h"
#include "platform/resources/resources.h"
#include "platform/store/credential_store.h"
#include "platform/store/prefs.h"
#include "puzzle/data/bulmaca_model.h"
#include "puzzle/input/bulmaca_item_model.h"
#include "puzzle/input/event_kodu.h"
#include "puzzle/scene/bulmaca.h"
#include "scenes/scenes.h"

#include <filesystem>
#include <fstream>
#include <iostream>

using namespace petek;

namespace {

void usage(std::ostream& out) {
    out << "usage: petek-sim [--data-dir DIR] [--assets DIR] SCRIPT|-\n"
           "  runs a driver script (one command a line, # starts a comment) against the game\n"
           "  --data-dir DIR  keep the saved state in DIR (default: in memory only)\n"
           "  --assets DIR    the game's assets (default: the source tree's assets)\n";
}

// The board cell standing on grid number n, found through its cell component.
GameObject* cellOn(Engine& e, int n) {
    GameObject* found = nullptr;
    e.forEachObject(
        [&](GameObject& o) {
            if (found || o.destroyPending()) return;
            if (auto* m = o.getComponent<BulmacaItemModel>();
                m && m->numaram == n && o.activeInHierarchy())
                found = &o;
        },
        false);
    return found;
}

void addPuzzleCommands(Driver& d) {
    d.addTargetResolver([&d](const Driver::Args& w) -> std::optional<GameObject*> {
        if (w.size() != 2 || w[0] != "cell") return std::nullopt;
        return cellOn(d.engine(), Driver::toInt(w[1]));
    });
    d.addCommand("drag", [](Driver& dr, const Driver::Args& a) {
        if (a.empty()) throw Driver::ScriptError{"usage: drag N1 N2 ... Nk"};
        for (std::size_t i = 0; i < a.size(); ++i) {
            GameObject& c = dr.target({"cell", a[i]});
            Vec3 p = c.worldPosition();
            if (i == 0)
                dr.pointerDown({p.x, p.y});
            else
                dr.pointerMove({p.x, p.y});
        }
        dr.pointerUp();
    });
    d.addCommand("print-board", [](Driver& dr, const Driver::Args& a) {
        if (!a.empty()) throw Driver::ScriptError{"usage: print-board"};
        GameObject* gm = dr.engine().find("GameManager");
        auto* b = gm ? gm->getComponent<Bulmaca>() : nullptr;
        if (!b) return;
        for (auto& ref : b->suankiKelimeninHarfleri) {
            GameObject* root = ref.get();
            if (!root || root->destroyPending()) continue;
            auto* m = root->getComponentInChildren<BulmacaItemModel>();
            auto* ev = root->getComponentInChildren<EventKodu>();
            if (!m || !ev) continue;
            dr.out() << m->numaram << " " << ev->harf() << " " << ev->durum() << "\n";
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path dataDir, assets = config::sourceAssetsDir, scriptPath;
    bool haveScript = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--data-dir" || a == "--assets") && i + 1 < argc) {
            (a == "--data-dir" ? dataDir : assets) = argv[++i];
        } else if (a == "--help" || a == "-h") {
            usage(std::cout);
            return 0;
        } else if (!haveScript && (a == "-" || a[0] != '-')) {
            scriptPath = a;
            haveScript = true;
        } else {
            std::cerr << "petek-sim: unknown or incomplete option: " << a << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    if (!haveScript) {
        usage(std::cerr);
        return 2;
    }
    std::ifstream file;
    std::istream* script = &std::cin;
    if (scriptPath != "-") {
        file.open(scriptPath);
        if (!file) {
            std::cerr << "petek-sim: cannot read " << scriptPath << "\n";
            return 2;
        }
        script = &file;
    }

    // Log lines are for print-log, not for the terminal.
    LogCapture quiet;
    Resources::setRoot(assets);
    std::unique_ptr<Prefs> prefs = dataDir.empty() ? Prefs::openInMemory() : Prefs::open(dataDir);
    std::unique_ptr<CredentialStore> credentials =
        dataDir.empty() ? std::make_unique<MemoryCredentialStore>() : openCredentialStore(dataDir);
    Prefs::setCurrent(prefs.get());
    CredentialStore::setCurrent(credentials.get());

    int status = 0;
    {
        Engine engine;
        HeadlessDevice device;
        HeadlessAudio audio;
        engine.setDevice(&device);
        engine.setAudio(&audio);
        registerGameScenes(engine);
        Driver driver(engine, device, audio, std::cout);
        driver.setInt = [&](const std::string& k, int v) { prefs->setInt(k, v); };
        driver.setString = [&](const std::string& k, const std::string& v) {
            prefs->setString(k, v);
        };
        driver.getInt = [&](const std::string& k) { return prefs->getInt(k); };
        driver.getString = [&](const std::string& k) { return prefs->getString(k); };
        addPuzzleCommands(driver);
        status = driver.run(*script, scriptPath == "-" ? "stdin" : scriptPath.string());
    }
    Prefs::setCurrent(nullptr);
    CredentialStore::setCurrent(nullptr);
    return status;
}

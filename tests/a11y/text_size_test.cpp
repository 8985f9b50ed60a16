// No lasting text of any scene is smaller than 14 sp at phone scale: on a
// phone 360 dp wide the canvas's 720 units are 2 a dp, so a line of 28 units is 14 sp.
#include "app/application.h"
#include "common/kayit_anahtarlari.h"
#include "petek/build_config.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <string>

using namespace petek;

namespace {

constexpr float kEnKucukSatir = 28; // canvas units: 14 sp

// Every text of the scene, inactive ones and templates included, with its drawn line height.
std::vector<std::string> kucukYazilar(Application& app) {
    std::vector<std::string> out;
    app.engine().forEachObject(
        [&](GameObject& o) {
            // The star of the Turkish flag is a piece of a picture, drawn as a glyph.
            if (o.name.ends_with("_yildiz")) return;
            for (auto* t : o.getComponents<Text>()) {
                const float boy = t->fontSize * o.worldScale().y;
                if (boy + 0.01f < kEnKucukSatir)
                    out.push_back(o.name + " (" + std::to_string(boy) + ")");
            }
        },
        true);
    return out;
}

} // namespace

TEST(TextSize, NoTextOfAnySceneIsUnder14Sp) {
    for (const char* dil : {"tr", "eng", "german"})
        for (int sahne : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::string(dil) + " scene " + std::to_string(sahne));
            AppOptions o;
            o.assets = config::buildAssetsDir;
            o.dictionaryThread = false;
            Application app(o);
            app.prefs().set(anahtar::dil, dil);
            app.prefs().set(anahtar::Mod, "eng");
            // Tap-to-select brings its own button: every object the scene can show is built.
            app.prefs().set(anahtar::dokunarakSec, 1);
            app.engine().loadSceneNow(sahne);
            app.frame(16667);
            EXPECT_EQ(kucukYazilar(app), std::vector<std::string>{});
        }
}

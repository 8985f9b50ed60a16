#include "menu/menuye_don.h"

#include "menu/cihaz_durumu.h"
#include "scenes/scenes.h"

namespace petek {

void MenuyeDon::update() {
    if (engine().backPressed()) geriDon();
}

void MenuyeDon::geriDon() {
    SahneGecis::sahneAc(sahne::menu);
}

} // namespace petek

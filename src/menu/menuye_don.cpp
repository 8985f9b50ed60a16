/*
 * Polls the back key in update and leaves the scene load to SahneGecis.
 */
#include "menu/menuye_don.h"

#include "common/sahneler.h"
#include "menu/sahne_gecis.h"

namespace petek {

void MenuyeDon::update() {
    if (engine().backPressed()) geriDon();
}

void MenuyeDon::geriDon() {
    SahneGecis::sahneAc(engine(), sahne::menu);
}

} // namespace petek

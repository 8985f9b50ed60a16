// Scene 2, the hint-crafting screen, until its workshop is built: the game's background, the
// screen's title, a word that it is coming, and the ways back to the menu.
#include "scenes/kit.h"
#include "scenes/scenes.h"
#include "scenes/yakinda.h"

namespace petek {

void buildCraftingScene(Engine& e) {
    using namespace kit;
    GameObject& kanvas = yakindaEkrani(e, "ipucuUretimiKanvas", YakindaEkran::IpucuUretimi);
    GameObject& hucre = object(e, &kanvas, "ipucuPetegi", {0, 120}, hexSize(110));
    auto& img = image(hucre, palette::hint, ImageShape::Hexagon);
    img.outlineColor = palette::cellRim;
    img.outlineWidth = 8;
    img.dropShadow = true;
    img.raycastTarget = false;
    label(e, &hucre, "ipucuPetegi_Yazi", "?", {0, 0}, hexSize(110), 120, palette::ink);
}

} // namespace petek

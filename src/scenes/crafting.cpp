// Scene 2, the hint-crafting screen, until its workshop is built: the game's background, the
// screen's title, a word that it is coming, and the ways back to the menu.
#include "menu/menuye_don.h"
#include "scenes/kit.h"
#include "scenes/scenes.h"

namespace petek {

void buildCraftingScene(Engine& e) {
    using namespace kit;
    GameObject& kanvas = object(e, nullptr, "ipucuUretimiKanvas", {0, 0}, {720, 1280});
    background(e, &kanvas);
    auto& geri = e.createObject("MenuyeDon").addComponent<MenuyeDon>();

    label(e, &kanvas, "baslik_T", "İpucu Üretimi", {0, 380}, {640, 90}, 60, colors::white)
        .getComponent<Text>()
        ->shadow = true;
    GameObject& hucre = object(e, &kanvas, "ipucuPetegi", {0, 120}, hexSize(110));
    auto& img = image(hucre, palette::hint, ImageShape::Hexagon);
    img.outlineColor = palette::cellRim;
    img.outlineWidth = 8;
    img.dropShadow = true;
    img.raycastTarget = false;
    label(e, &hucre, "ipucuPetegi_Yazi", "?", {0, 0}, hexSize(110), 120, palette::ink);
    label(e, &kanvas, "yakinda_T", "Bu ekran çok yakında burada olacak.", {0, -120}, {620, 100}, 34,
          Color{1, 1, 1, 0.85f}, false);
    button(
        e, &kanvas, "geriDon_B", "Geri", {0, -430}, {320, 120}, palette::ribbon,
        [&geri] { geri.geriDon(); }, "geriDon", palette::ink, 42);
}

} // namespace petek

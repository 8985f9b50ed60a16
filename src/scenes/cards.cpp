// Scene 3, the knowledge-card screen, until its cards are built: the game's background, the
// screen's title, a word that it is coming, and the ways back to the menu.
#include "menu/menuye_don.h"
#include "scenes/kit.h"
#include "scenes/scenes.h"

namespace petek {

void buildCardsScene(Engine& e) {
    using namespace kit;
    GameObject& kanvas = object(e, nullptr, "bilgiKartlariKanvas", {0, 0}, {720, 1280});
    background(e, &kanvas);
    auto& geri = e.createObject("MenuyeDon").addComponent<MenuyeDon>();

    label(e, &kanvas, "baslik_T", "Bilgi Kartları", {0, 380}, {640, 90}, 60, colors::white)
        .getComponent<Text>()
        ->shadow = true;
    // A small fan of face-down cards.
    const float acilar[] = {-12, 0, 12};
    for (int i = 0; i < 3; ++i) {
        GameObject& k = object(e, &kanvas, "kart" + std::to_string(i),
                               {static_cast<float>(i - 1) * 70, 120}, {170, 240});
        k.transform.rotation = acilar[i];
        auto& img =
            image(k, i == 1 ? palette::diploma : colors::white, ImageShape::RoundedRect, 20);
        img.outlineColor = palette::cellRim;
        img.outlineWidth = 5;
        img.dropShadow = true;
        img.raycastTarget = false;
    }
    label(e, &kanvas, "yakinda_T", "Bu ekran çok yakında burada olacak.", {0, -120}, {620, 100}, 34,
          Color{1, 1, 1, 0.85f}, false);
    button(
        e, &kanvas, "geriDon_B", "Geri", {0, -430}, {320, 120}, palette::ribbon,
        [&geri] { geri.geriDon(); }, "geriDon", palette::ink, 42);
}

} // namespace petek

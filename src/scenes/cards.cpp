// Scene 3, the knowledge-card screen, until its cards are built: the game's background, the
// screen's title, a word that it is coming, and the ways back to the menu.
#include "scenes/kit.h"
#include "scenes/scenes.h"
#include "scenes/yakinda.h"

namespace petek {

void buildCardsScene(Engine& e) {
    using namespace kit;
    GameObject& kanvas = yakindaEkrani(e, "bilgiKartlariKanvas", YakindaEkran::BilgiKartlari);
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
}

} // namespace petek

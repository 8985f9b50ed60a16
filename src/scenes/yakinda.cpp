#include "scenes/yakinda.h"

#include "menu/menuye_don.h"
#include "scenes/kit.h"

namespace petek {

GameObject& yakindaEkrani(Engine& e, const std::string& kanvasAdi, const std::string& baslik) {
    using namespace kit;
    GameObject& kanvas = object(e, nullptr, kanvasAdi, {0, 0}, {720, 1280});
    background(e, &kanvas);
    auto& geri = e.createObject("MenuyeDon").addComponent<MenuyeDon>();
    label(e, &kanvas, "baslik_T", baslik, {0, 380}, {640, 90}, 60, colors::white)
        .getComponent<Text>()
        ->shadow = true;
    label(e, &kanvas, "yakinda_T", "Bu ekran çok yakında burada olacak.", {0, -120}, {620, 100}, 34,
          Color{1, 1, 1, 0.85f}, false);
    button(e, &kanvas, "geriDon_B", "Geri", {0, -430}, {320, 120}, palette::ribbon,
           islem(geri, &MenuyeDon::geriDon), palette::ink, 42);
    return kanvas;
}

} // namespace petek

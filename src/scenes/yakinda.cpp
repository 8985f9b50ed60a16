/*
 * Lays a background, title, notice and back button on one canvas, with texts in the language saved
 * at the time of the call.
 */
#include "scenes/yakinda.h"

#include "common/dil_metinleri.h"
#include "common/kayit_anahtarlari.h"
#include "menu/menuye_don.h"
#include "platform/store/prefs.h"
#include "scenes/kit.h"

namespace petek {

GameObject& yakindaEkrani(Engine& e, const std::string& kanvasAdi, YakindaEkran ekran) {
    using namespace kit;
    const auto& M =
        diller::metinler(diller::indeks(e.prefs().get(anahtar::dil), diller::turkce)).yakinda;
    // Every value but IpucuUretimi gets the cards title, so a third screen needs its own case
    // here.
    const std::string baslik =
        ekran == YakindaEkran::IpucuUretimi ? M.ipucuUretimiBaslik : M.bilgiKartlariBaslik;
    GameObject& kanvas = object(e, nullptr, kanvasAdi, {0, 0}, {720, 1280});
    background(e, &kanvas);
    // Made before the button, whose operation is bound to this component's geriDon.
    auto& geri = e.createObject("MenuyeDon").addComponent<MenuyeDon>();
    label(e, &kanvas, "baslik_T", baslik, {0, 380}, {640, 90}, 60, colors::white)
        .getComponent<Text>()
        ->shadow = true;
    label(e, &kanvas, "yakinda_T", M.yakinda, {0, -120}, {620, 100}, 34, Color{1, 1, 1, 0.85f},
          false);
    button(e, &kanvas, "geriDon_B", M.geri, {0, -430}, {320, 120}, palette::ribbon,
           islem(geri, &MenuyeDon::geriDon), palette::ink, 42);
    return kanvas;
}

} // namespace petek

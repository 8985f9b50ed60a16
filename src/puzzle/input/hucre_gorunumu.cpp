#include "puzzle/input/hucre_gorunumu.h"

#include "puzzle/input/event_kodu.h"

namespace petek {

void HucreGorunumu::animate(double, bool shown) {
    if (!shown) return;
    GameObject* zemin = gameObject().child(0);
    auto* ev = gameObject().getComponentInChildren<EventKodu>();
    Image* img = zemin ? zemin->getComponent<Image>() : nullptr;
    if (!ev || !img) return;
    const EventKodu::Durum durum = ev->gorunenDurum();
    const HucreKenari& k = durum == EventKodu::Durum::Yanlis   ? yanlis
                           : durum == EventKodu::Durum::Secili ? secili
                           : durum == EventKodu::Durum::Ipucu  ? ipucu
                                                               : bekleme;
    img->outlineColor = k.renk;
    img->outlineWidth = k.kalinlik;
    img->outlineHatch = k.tarama;
    zemin->transform.localScale = {k.olcek, k.olcek, 1};
    if (GameObject* isaret = zemin->findDescendant(isaretAdi))
        isaret->setActive(ev->ipucuylaAcildi);
    if (Text* harf = ev->harfYazisi()) {
        const Color c = harf->color;
        const bool acik = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b > 0.5f;
        harf->outlineColor = harfKenari;
        harf->outlineWidth = acik ? harfKenarKalinligi : 0;
    }
}

} // namespace petek

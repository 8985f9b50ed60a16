#include "puzzle/input/event_kodu.h"

#include "platform/engine/log.h"
#include "platform/engine/utf.h"
#include "platform/ui/ui.h"
#include "puzzle/input/bulmaca_item_model.h"
#include "puzzle/input/cihaz_durumu.h"
#include "puzzle/input/olusan_kelime_list.h"

namespace petek {

namespace {
OlusanKelimeList* findList(Engine& e) {
    GameObject* gm = e.find("GameManager");
    return gm ? gm->getComponent<OlusanKelimeList>() : nullptr;
}
} // namespace

void seciliKelimeyiTemizle(OlusanKelimeList& l) {
    l.bulmacayiTemizle();
    l.ilk_basma = false;
    l.secilenleriTemizle();
    l.olusanKelime_String.clear();
    // The traced numbers go with the letters: a number left over from a one-cell press would
    // stand in front of the next word's numbers, and no layout would ever match that word.
    l.sectikleriminPozisyonlari.clear();
    l.kelimeAlaniniYaz("");
}

BulmacaItemModel* EventKodu::model() const {
    return gameObject().getComponentInChildren<BulmacaItemModel>();
}

Text* EventKodu::harfYazisi() const {
    return gameObject().getComponentInChildren<Text>();
}

Image* EventKodu::zemin() const {
    return gameObject().getComponentInParent<Image>();
}

std::string EventKodu::harf() const {
    auto* t = harfYazisi();
    return t ? t->text : std::string();
}

std::string EventKodu::durum() const {
    auto* z = zemin();
    if (z && z->color == colors::red) return "wrong";
    if (gelindi) return "selected";
    if (ipucuylaAcildi) return "hint";
    return "idle";
}

void EventKodu::secilmisBoya() {
    if (auto* z = zemin()) z->color = colors::green;
    if (auto* t = harfYazisi()) t->color = colors::white;
}

void EventKodu::beklemeBoya() {
    if (auto* l = liste(); l && zemin()) zemin()->color = l->anaRenk;
    if (auto* t = harfYazisi()) t->color = colors::black;
}

OlusanKelimeList* EventKodu::liste() const {
    return olusanKelimeList.get();
}

void EventKodu::start() {
    olusanKelimeList = findList(engine());
    // Every newly built cell ends a press that was in progress.
    if (auto* l = liste()) l->ilk_basma = false;
}

void EventKodu::temizle() {
    if (auto* l = liste()) seciliKelimeyiTemizle(*l);
}

void EventKodu::onPointerDown(const PointerEvent& e) {
    auto* l = liste();
    if (!l) return;
    GameObject* gm = engine().find("GameManager");
    auto* cihaz = gm ? gm->getComponent<CihazDurumu>() : nullptr;
    if (cihaz && cihaz->mobil) {
        // Touch: every press starts a new word, and only the latest finger's release counts.
        temizle();
        l->dokunmaSayisi += 1;
        l->sectikleriminPozisyonlari.clear();
        if (l->dokunmaSayisi >= 2) {
            if (GameObject* onceki = l->ilkDokunma.get())
                if (auto* up = onceki->getComponentInChildren<eventUP>()) up->setEnabled(false);
        }
        l->ilkDokunma = &gameObject();
        if (auto* up = gameObject().getComponentInChildren<eventUP>()) up->setEnabled(true);
        l->basanIsaretci = e.pointerId;
        down();
    } else {
        if (!l->secilenler.empty()) return;
        l->basanIsaretci = e.pointerId;
        down();
    }
}

void EventKodu::down() {
    auto* l = liste();
    auto* m = model();
    if (!l || !m) return;
    Log::info("sayı:" + std::to_string(engine().touchCount()));
    l->ilk_basma = true;
    gelindi = true;
    secilmisBoya();
    l->kelimeyiOlustur(harf());
    l->pozisyonlariBirlestir(m->numaram);
    l->secilenler.emplace_back(&gameObject());
    komsuSayisi = static_cast<int>(m->komsuNumaralar.size());
}

void EventKodu::onPointerEnter(const PointerEvent& e) {
    auto* l = liste();
    if (l && l->ilk_basma && e.pointerId != l->basanIsaretci) return;
    enter();
}

void EventKodu::enter() {
    auto* l = liste();
    auto* m = model();
    if (!l || !m) return;
    komsuSayisi = static_cast<int>(m->komsuNumaralar.size());
    Log::info("Kendi Numram: " + std::to_string(m->numaram) +
              " Komşu Sayisi: " + std::to_string(komsuSayisi));
    if (l->ilk_basma && !gelindi) {
        // The scan reads the neighbour list of whichever cell is last in the selection, so after
        // this cell joins, the remaining entries are its own and never match.
        for (int i = 0;; ++i) {
            if (l->secilenler.empty()) break;
            EventKodu* son = l->hucre(l->secilenler.back());
            if (!son || !son->model()) break;
            const auto& komsular = son->model()->komsuNumaralar;
            if (i >= son->komsuSayisi) break;
            if (i < static_cast<int>(komsular.size()) &&
                komsular[static_cast<std::size_t>(i)] == m->numaram) {
                gelindi = true;
                l->secilenler.emplace_back(&gameObject());
                l->kelimeyiOlustur(harf());
                l->pozisyonlariBirlestir(m->numaram);
                secilmisBoya();
            } else {
                Log::info("Komşum Değil");
            }
        }
    } else if (gelindi) {
        if (l->secilenler.size() < 2) return;
        EventKodu* onceki = l->hucre(l->secilenler[l->secilenler.size() - 2]);
        if (!onceki || !onceki->model() || onceki->model()->numaram != m->numaram) return;
        // The pointer went back one cell: the last one leaves the word.
        Log::info("elseifdeyim  alt");
        EventKodu* son = l->hucre(l->secilenler.back());
        if (son) {
            if (!son->ipucuylaAcildi)
                if (auto* z = son->zemin()) z->color = l->anaRenk;
            son->gelindi = false;
            if (auto* t = son->harfYazisi()) t->color = colors::black;
        }
        l->olusanKelime_String = utf::dropLast(l->olusanKelime_String);
        l->kelimeAlaniniYaz(l->olusanKelime_String);
        l->secilenler.pop_back();
        auto& poz = l->sectikleriminPozisyonlari;
        poz.resize(poz.size() >= 3 ? poz.size() - 3 : 0);
    }
}

void eventUP::start() {
    olusanKelimeList = findList(engine());
}

OlusanKelimeList* eventUP::liste() const {
    return olusanKelimeList.get();
}

void eventUP::temizle() {
    if (auto* l = liste()) seciliKelimeyiTemizle(*l);
}

void eventUP::onPointerUp(const PointerEvent&) {
    auto* l = liste();
    if (!l) return;
    if (l->secilenler.size() == 1) {
        // A single cell is never tested and makes no sound.
        temizle();
        return;
    }
    l->bulmacayiTemizle();
    l->ilk_basma = false;
    l->kelimeKarsilastir();
}

} // namespace petek

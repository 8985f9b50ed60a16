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

EventKodu::Durum EventKodu::gorunenDurum() const {
    return gorunenDurum(zemin());
}

EventKodu::Durum EventKodu::gorunenDurum(const Image* z) const {
    auto* l = liste();
    if (z && z->color == (l ? l->yanlisRenk : colors::red)) return Durum::Yanlis;
    if (gelindi) return Durum::Secili;
    if (ipucuylaAcildi) return Durum::Ipucu;
    return Durum::Bekleme;
}

std::string EventKodu::durum() const {
    switch (gorunenDurum()) {
    case Durum::Yanlis:
        return "wrong";
    case Durum::Secili:
        return "selected";
    case Durum::Ipucu:
        return "hint";
    case Durum::Bekleme:
        break;
    }
    return "idle";
}

void EventKodu::secilmisBoya() {
    auto* l = liste();
    if (auto* z = zemin()) z->color = l ? l->seciliRenk : colors::green;
    if (auto* t = harfYazisi()) t->color = l ? l->seciliHarf : colors::white;
}

void EventKodu::beklemeBoya() {
    auto* l = liste();
    if (l && zemin()) zemin()->color = l->anaRenk;
    if (auto* t = harfYazisi()) t->color = l ? l->beklemeHarf : colors::black;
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
    const bool mobil = cihaz && cihaz->mobil;
    // Taps build the word unless another finger is down already: that press keeps the rule
    // of its device.
    if (l->dokunarakSecim && !l->ilk_basma) {
        if (mobil) {
            // Only the latest finger's release counts, as with the touch rules.
            l->dokunmaSayisi += 1;
            if (l->dokunmaSayisi >= 2)
                if (GameObject* onceki = l->ilkDokunma.get())
                    if (auto* up = onceki->getComponentInChildren<eventUP>()) up->setEnabled(false);
            l->ilkDokunma = &gameObject();
            if (auto* up = gameObject().getComponentInChildren<eventUP>()) up->setEnabled(true);
        }
        l->basanIsaretci = e.pointerId;
        dokunmaBasisi(*l);
        return;
    }
    if (mobil) {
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

bool EventKodu::sonHucreninKomsusu(const OlusanKelimeList& l) const {
    auto* m = model();
    if (!m || l.secilenler.empty()) return false;
    EventKodu* son = l.hucre(l.secilenler.back());
    if (!son || !son->model()) return false;
    for (int n : son->model()->komsuNumaralar)
        if (n == m->numaram) return true;
    return false;
}

// A press while taps build the word: on the last cell it readies the submit (done on its
// release), on a free neighbour of the last cell it adds the letter, anywhere else it starts a
// new word here. Either way a drag may go on from this cell.
void EventKodu::dokunmaBasisi(OlusanKelimeList& l) {
    l.sonaBasildi = false;
    l.suruklendi = false;
    EventKodu* son = l.secilenler.empty() ? nullptr : l.hucre(l.secilenler.back());
    auto* m = model();
    if (!son || !son->gelindi || !m) {
        temizle();
        down();
    } else if (son == this) {
        l.sonaBasildi = true;
        l.ilk_basma = true;
    } else if (!gelindi && sonHucreninKomsusu(l)) {
        l.ilk_basma = true;
        gelindi = true;
        l.secilenler.emplace_back(&gameObject());
        l.kelimeyiOlustur(harf());
        l.pozisyonlariBirlestir(m->numaram);
        secilmisBoya();
        komsuSayisi = static_cast<int>(m->komsuNumaralar.size());
    } else {
        Log::info("Komşum Değil");
        temizle();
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
    // Between taps the pointer is up: passing over the cells changes nothing.
    if (l->dokunarakSecim && !l->ilk_basma) return;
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
                l->suruklendi = true;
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
        l->suruklendi = true;
        EventKodu* son = l->hucre(l->secilenler.back());
        if (son) {
            if (!son->ipucuylaAcildi)
                if (auto* z = son->zemin()) z->color = l->anaRenk;
            son->gelindi = false;
            if (auto* t = son->harfYazisi()) t->color = l->beklemeHarf;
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
    if (l->dokunarakSecim && l->ilk_basma && !l->suruklendi) {
        // A tap: the selection stays for the next one, unless this tap fell on the last cell
        // again, which submits the word (a lone cell is let go instead: it is never tested).
        l->ilk_basma = false;
        if (!l->sonaBasildi) return;
        l->sonaBasildi = false;
        if (l->secilenler.size() < 2) {
            temizle();
            return;
        }
        l->bulmacayiTemizle();
        l->kelimeKarsilastir();
        return;
    }
    l->sonaBasildi = false;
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

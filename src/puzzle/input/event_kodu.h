// Pointer handlers of a letter cell: press and enter build the selection, release hands it
// to the word check. The selection itself lives in OlusanKelimeList on "GameManager".
#pragma once

#include "platform/engine/engine.h"

#include <string>

namespace petek {

class OlusanKelimeList;
class BulmacaItemModel;
class Image;
class Text;

class EventKodu : public Behaviour {
public:
    std::unique_ptr<Component> clone() const override { return std::make_unique<EventKodu>(); }
    unsigned pointerEvents() const override { return PointerDown | PointerEnter; }
    void start() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerEnter(const PointerEvent& e) override;

    bool ipucuylaAcildi = false;
    bool gelindi = false;
    int komsuSayisi = 0;

    // The cell's parts: its model, letter text and background image.
    BulmacaItemModel* model() const;
    Text* harfYazisi() const;
    Image* zemin() const;
    std::string harf() const;
    // idle, selected, hint or wrong: what the player sees on the cell.
    enum class Durum { Bekleme, Secili, Ipucu, Yanlis };
    Durum gorunenDurum() const;
    // The same for a caller that keeps the cell's background (`zemin()`) at hand.
    Durum gorunenDurum(const Image* zemin) const;
    std::string durum() const;

    void secilmisBoya(); // green background, white letter
    void beklemeBoya();  // idle background, black letter

private:
    void down();
    void enter();
    void temizle();
    // Tap-to-select: what a press does while taps build the word.
    void dokunmaBasisi(OlusanKelimeList& l);
    bool sonHucreninKomsusu(const OlusanKelimeList& l) const;
    OlusanKelimeList* liste() const;
    Ref<OlusanKelimeList> olusanKelimeList;
};

class eventUP : public Behaviour {
public:
    std::unique_ptr<Component> clone() const override {
        auto c = std::make_unique<eventUP>();
        c->setEnabled(enabled());
        return c;
    }
    unsigned pointerEvents() const override { return PointerUp; }
    void start() override;
    void onPointerUp(const PointerEvent& e) override;

private:
    void temizle();
    OlusanKelimeList* liste() const;
    Ref<OlusanKelimeList> olusanKelimeList;
};

// The temizle() steps both handlers share.
void seciliKelimeyiTemizle(OlusanKelimeList& liste);

} // namespace petek

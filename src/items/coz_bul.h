// The knowledge-card screen: the opened cards restored, the card credits spent on random
// unopened cards, and the detail panel with picture, title, scrolled text and link.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

#include <string>
#include <vector>

namespace petek {

class CozBulSoruYukle;
struct CozBulModel;

class CozBul : public Cloneable<CozBul, Behaviour> {
public:
    // Scene fields, in the order the game describes them.
    Ref<GameObject> ilkGorunum_G;
    Ref<GameObject> buyutulenGorunum_G;
    Ref<Image> bilgi_I;
    Ref<Text> bilgi_Basligi;
    Ref<Text> bilgi_Metni;
    Ref<Text> buyutulen_Basligi;
    Ref<Image> buyutulen_I;
    Ref<GameObject> kartBulunmuyor_P;
    std::vector<Ref<Button>> kartlar_B; // entry i is the button of card i
    Ref<GameObject> cozBul_P;
    int tikalananin_ID = -1; // no card shown yet
    int boyut = 0;
    // Told that every card is open while credits are left, so those credits do not seem lost.
    Ref<GameObject> tumKartlarAcik_P;

    void start() override;
    void update() override;

    void kotrolEtGetir();
    void aktiflestir();
    void kartAc_B();
    void tiklandi_(int id);
    void cozBul_BilgiYukle(int sayi);
    void resmeTiklandi();
    void kapat();
    void tiklananiKapat();
    void sayfayaGit_B();
    // The screen's back button: what the back key does.
    void menuyeDon();

    // The cards opened in this visit, in the order they opened.
    const std::vector<int>& yeniAcilanlar() const { return yeniAcilanlar_; }

private:
    // The button of card n shows it open: it takes presses and turns white.
    void kartiAcikGoster(int n);
    // The animation of card n's button, which shows its state: parameters "acik" (open),
    // "yeni" (opened in this visit, still waiting for its turn) and "yeniAcildi" (turning now).
    Animator* kartAnimasyonu(int n) const;
    void metinKabiniBoyutla(float carpan);
    Sequence acilanlariGoster();
    const CozBulModel* kart(int n) const;

    Ref<CozBulSoruYukle> soruYukle;
    Color acilmisKart = colors::white;
    std::vector<int> yeniAcilanlar_;
};

} // namespace petek

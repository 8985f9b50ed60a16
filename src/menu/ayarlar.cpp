#include "menu/ayarlar.h"

#include "common/dil_metinleri.h"
#include "common/kayit_anahtarlari.h"
#include "common/sahneler.h"
#include "menu/record_password.h"
#include "menu/sahne_gecis.h"
#include "menu/ses_manager.h"
#include "petek/build_config.h"
#include "platform/engine/log.h"
#include "platform/store/prefs.h"

namespace petek {

namespace {

void goster(const Ref<GameObject>& o, bool acik) {
    if (GameObject* g = o.get()) g->setActive(acik);
}

void yaz(const Ref<Text>& t, const std::string& metin) {
    if (Text* y = t.get()) y->text = metin;
}

void ipucuYaz(const Ref<InputField>& f, const char* metin) {
    InputField* alan = f.get();
    if (!alan) return;
    if (Text* ipucu = alan->placeholder())
        ipucu->text = metin;
    else
        Log::warning("Ayarlar: " + alan->gameObject().name + " has no hint text");
}

} // namespace

Ayarlar::Ayarlar() : url(config::recordUrl) {}

void Ayarlar::start() {
    oyunKayitDurumu();
    goster(oyunuSifirla_P, false);
    // Written back at once so that the switch is a saved key from the first start on.
    engine().prefs().set(anahtar::sesDurum, engine().prefs().get(anahtar::sesDurum));
    GameObject* sm = engine().find("SoundManager");
    sesManag = sm ? sm->getComponent<SesManager>() : nullptr;
    if (!sesManag) Log::warning("Ayarlar: no SoundManager with a SesManager in the scene");
    bool kapali = engine().prefs().get(anahtar::sesDurum) != 0;
    goster(sesAcik, !kapali);
    goster(sesKapali, kapali);
    sesiUygula(kapali);
}

void Ayarlar::ayarlariPasifHaleGetir() {
    setEnabled(false);
}

void Ayarlar::sesDegis(const std::string& durum) {
    bool kapat = durum == "acik";
    goster(sesKapali, kapat);
    goster(sesAcik, !kapat);
    sesiUygula(kapat);
    engine().prefs().set(anahtar::sesDurum, kapat ? 1 : 0);
}

// Only the player's own source: sounds of other objects (the puzzle scene's) keep playing.
void Ayarlar::sesiUygula(bool kapali) {
    SesManager* s = sesManag.get();
    AudioSource* kaynak = s ? s->gameObject().getComponent<AudioSource>() : nullptr;
    if (kaynak) kaynak->mute = kapali;
}

void Ayarlar::listeyeDon() {
    for (auto* p :
         {&oyunuSifirla_P, &oyunuKayitAltinaAl_P, &kayitliOyunYukle_P, &kayitliOyunBilgileri_P})
        goster(*p, false);
    goster(ayarlardakiButunButonlar, true);
    kapatButonu(true);
}

void Ayarlar::oyunKayitlariniSifirla() {
    goster(ayarlardakiButunButonlar, false);
    goster(oyunuSifirla_P, true);
    kapatButonu(false);
}

void Ayarlar::oyunuSifirlaEVET() {
    resetSavedState(engine().prefs(), engine().credentials(), engine().service<Envanter>());
    SahneGecis::sahneAc(engine(), sahne::menu);
    goster(ayarlardakiButunButonlar, true);
}

void Ayarlar::oyunuSifirlaHAYIR() {
    goster(oyunuSifirla_P, false);
    goster(ayarlardakiButunButonlar, true);
    kapatButonu(true);
}

void Ayarlar::oyunKayitDurumu() {
    bool kayitli = engine().prefs().get(anahtar::oyun) == "kayitli";
    goster(kayitliOyunBilgilerim_B, kayitli);
    goster(oyunKayitAltinaAl_B, !kayitli);
    if (kayitli && kaydiGuncelleKancasi)
        kaydiGuncelleKancasi(engine().prefs().get(anahtar::kullaniciAdi),
                             readRecordPassword(engine().prefs(), engine().credentials()));
}

void Ayarlar::dileUyarlan(const std::string& ayarlar, const std::string& sesAcikButon,
                          const std::string& sesKapaliButon, const std::string& oyunuSifirlaButon_,
                          const std::string& sifirlamaEminmisinMetni_,
                          const std::string& sifirlaEvet_, const std::string& sifirlaHayir_,
                          const std::string& oyunuKayitAltinaAlButon_,
                          const std::string& kayitliOyunYukleButon_,
                          const std::string& kayitliOyunYukleMetni_,
                          const std::string& oyunumuKaydetMetni_, const std::string& iptalButon,
                          const std::string& oyunuKaydet_Kaydet_, const std::string& yukleButon_,
                          const std::string& kayitliBilgilerimButon_,
                          const std::string& kullaniciAdim_, const std::string& sifrem_,
                          const std::string& tamamButon_, const std::string& cikisMetni_) {
    yaz(ayarlarYazisi, ayarlar);
    yaz(sesAcikYazisi, sesAcikButon);
    yaz(sesKapaliYazisi, sesKapaliButon);
    yaz(oyunuSifirlaButon, oyunuSifirlaButon_);
    yaz(sifirlamaEminmisinMetni, sifirlamaEminmisinMetni_);
    yaz(sifirlaEvet, sifirlaEvet_);
    yaz(sifirlaHayir, sifirlaHayir_);
    yaz(oyunuKayitAltinaAlButon, oyunuKayitAltinaAlButon_);
    yaz(kayitliOyunYukleButon, kayitliOyunYukleButon_);
    yaz(kayitliOyunYukleMetni, kayitliOyunYukleMetni_);
    yaz(oyunumuKaydetMetni, oyunumuKaydetMetni_);
    yaz(iptalButon_OyunuKaydet, iptalButon);
    yaz(iptalButon_OyunuYukle, iptalButon);
    yaz(oyunuKaydet_Kaydet, oyunuKaydet_Kaydet_);
    yaz(yukleButon, yukleButon_);
    yaz(kayitliBilgilerimButon, kayitliBilgilerimButon_);
    yaz(kayitliOyunBilgilerimMetni, kayitliBilgilerimButon_);
    yaz(kullaniciAdim, kullaniciAdim_);
    yaz(sifrem, sifrem_);
    yaz(tamamButon, tamamButon_);
    yaz(cikisMetni, cikisMetni_);
    // The exit dialog answers with the reset dialog's words.
    yaz(cikisEvetButon, sifirlaEvet_);
    yaz(cikisHayirButon, sifirlaHayir_);

    // The hints follow the saved language, read again here rather than passed in.
    std::string dil = KayitliDil();
    const auto& ipucu = diller::metinler(diller::indeks(dil, diller::almanca)).ipucu;
    ipucuYaz(kullaniciAdi_IF, ipucu.kullaniciAdi_IF);
    ipucuYaz(sifre_IF, ipucu.sifre_IF);
    ipucuYaz(kullaniciAdi_KO, ipucu.kullaniciAdi_KO);
    ipucuYaz(kullaniciSifre_KO, ipucu.kullaniciSifre_KO);
}

std::string Ayarlar::KayitliDil() const {
    return engine().prefs().get(anahtar::dil);
}

// The settings panel's close button sits beside the dialogs, under the panel's content.
void Ayarlar::kapatButonu(bool basilabilir) {
    GameObject* icerik = oyunuSifirla_P ? oyunuSifirla_P->parent() : nullptr;
    if (icerik)
        for (auto& c : icerik->children())
            if (c->name == "kapat_B")
                if (auto* b = c->getComponent<Button>()) {
                    b->interactable = basilabilir;
                    return;
                }
    Log::warning("Ayarlar: kapat_B not found beside the settings dialogs");
}

} // namespace petek

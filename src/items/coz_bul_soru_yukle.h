// The knowledge-card catalogue as the card screen reads it: one record per card (picture, title,
// text, link), and the loader that builds it and reads the saved list of opened cards.
#pragma once

#include "platform/engine/engine.h"

#include <string>
#include <vector>

namespace petek {

struct CozBulModel {
    CozBulModel(std::string baslik, std::string sprite, std::string metin, std::string url)
        : bilgi_Sprite(std::move(sprite)), bilgi_Basligi(std::move(baslik)),
          bilgi_Metni(std::move(metin)), urlSayfa(std::move(url)) {}

    std::string bilgi_Sprite; // resource path of the card's picture
    std::string bilgi_Basligi;
    std::string bilgi_Metni;
    std::string urlSayfa;
};

class CozBulSoruYukle : public Cloneable<CozBulSoruYukle, Behaviour> {
public:
    std::vector<CozBulModel> cozBul_List;
    std::string acikKartlarString;
    std::vector<std::string> ayristirilmisString;

    // Reads the saved list and builds the catalogue, once: the card screen beside it may ask
    // first, so that its own start-up never meets an unread list.
    void start() override;
    bool yuklendi() const { return yuklendi_; }

private:
    void kartlariOku();
    bool yuklendi_ = false;
};

} // namespace petek

// The saved keys of the game: every piece of progress that outlives a scene, with its kind.
// Behaviours read and write through these names only; the record password is a SecretKey.
#pragma once

#include <array>

#include "platform/store/keys.h"

namespace petek::anahtar {

// Item counters.
inline constexpr IntKey IpucuMiktarim{"IpucuMiktarim"};
inline constexpr IntKey diplomaMiktarim{"diplomaMiktarim"};
inline constexpr IntKey beyinMiktarim{"beyinMiktarim"};
inline constexpr IntKey anlamMiktarim{"anlamMiktarim"};
inline constexpr IntKey kartMiktarim{"kartMiktarim"};

// Knowledge cards.
inline constexpr StringKey acikKartlarim{"acikKartlarim"};
inline constexpr IntKey ilkGosterim{"ilkGosterim"};

// Mode and progress within each mode.
inline constexpr StringKey Mod{"Mod"};
inline constexpr IntKey sonBulmacaNo{"sonBulmacaNo"};
inline constexpr IntKey NormalKalinanBolum{"NormalKalinanBolum"};
inline constexpr IntKey sonBulmacaNoTersine{"sonBulmacaNoTersine"};
inline constexpr IntKey sonBulmacaNoEng{"sonBulmacaNoEng"};
inline constexpr IntKey sonBulmacaNoGerman{"sonBulmacaNoGerman"};
inline constexpr IntKey BolumdeKullanilanIpucuMiktari{"BolumdeKullanilanIpucuMiktari"};

// Menu and settings.
inline constexpr StringKey dil{"dil"};
inline constexpr StringKey basilan{"basilan"};
inline constexpr IntKey sesDurum{"sesDurum"};

// Online game record.
inline constexpr StringKey oyun{"oyun"};
inline constexpr StringKey kullaniciAdi{"kullaniciAdi"};
inline constexpr SecretKey kullaniciSifre{"kullaniciSifre"};

inline constexpr std::array<KeyInfo, 20> tumAnahtarlar{
    keyInfo(IpucuMiktarim),
    keyInfo(diplomaMiktarim),
    keyInfo(beyinMiktarim),
    keyInfo(anlamMiktarim),
    keyInfo(kartMiktarim),
    keyInfo(acikKartlarim),
    keyInfo(ilkGosterim),
    keyInfo(Mod),
    keyInfo(sonBulmacaNo),
    keyInfo(NormalKalinanBolum),
    keyInfo(sonBulmacaNoTersine),
    keyInfo(sonBulmacaNoEng),
    keyInfo(sonBulmacaNoGerman),
    keyInfo(BolumdeKullanilanIpucuMiktari),
    keyInfo(dil),
    keyInfo(basilan),
    keyInfo(sesDurum),
    keyInfo(oyun),
    keyInfo(kullaniciAdi),
    keyInfo(kullaniciSifre),
};

} // namespace petek::anahtar

// The menu's three interface languages: identifiers, indices and every text of the menu
// buttons, the settings side and the input hints, built into the program (no language files).
#pragma once

#include <array>
#include <string_view>

namespace petek::diller {

// Language index, as `Anamenu.dilDurum` holds it.
inline constexpr int turkce = 0;
inline constexpr int ingilizce = 1;
inline constexpr int almanca = 2;

// The identifier saved under "dil" for a language index; every index past English is German,
// as the language buttons pass only 0, 1 and 2.
constexpr std::string_view kimlik(int dilIndeksi) {
    return dilIndeksi == turkce ? "tr" : dilIndeksi == ingilizce ? "eng" : "german";
}

// Texts of the menu buttons, in the order of `Anamenu.dileGore`'s parameters.
struct MenuMetinleri {
    const char* market;
    const char* profil;
    const char* ayarlar;
    const char* yildiz;
    const char* basla;
    const char* dil;
};

// Texts of the settings side, in the order of `Ayarlar.dileUyarlan`'s parameters.
struct AyarMetinleri {
    const char* ayarlar;
    const char* sesAcikButon;
    const char* sesKapaliButon;
    const char* oyunuSifirlaButon;
    const char* sifirlamaEminmisinMetni;
    const char* sifirlaEvet;
    const char* sifirlaHayir;
    const char* oyunuKayitAltinaAlButon;
    const char* kayitliOyunYukleButon;
    const char* kayitliOyunYukleMetni;
    const char* oyunumuKaydetMetni;
    const char* iptalButon;
    const char* oyunuKaydet_Kaydet;
    const char* yukleButon;
    const char* kayitliBilgilerimButon;
    const char* kullaniciAdim;
    const char* sifrem;
    const char* tamamButon;
    const char* cikisMetni;
};

// Hints of the record dialogs' input fields, shown while a field is empty.
struct IpucuMetinleri {
    const char* kullaniciAdi_IF;
    const char* sifre_IF;
    const char* kullaniciAdi_KO;
    const char* kullaniciSifre_KO;
};

inline constexpr std::array<MenuMetinleri, 3> menuMetinleri{{
    {"Alışveriş\n\nMerkezi", "Bilgi\n\nKartları", "Oyun\n\nAyarları", "Yorum\n\nYıldız", "OYNA",
     "TR"},
    {"Market\n\n", "Account", "Settings\n\n", "Comment\n\n", "PLAY", "EN"},
    {"Markt\n\n", "Profil", "Optionen\n\n", "Kommentar\n\n", "SPIELEN", "DE"},
}};

inline constexpr std::array<AyarMetinleri, 3> ayarMetinleri{{
    {
        "AYARLAR",
        "Ses\n\nAçık",
        "Ses\n\nKapalı",
        "Tüm Oyun\n\nKayıtları Sıfırla",
        "Sıfırlamak İstediğinize Emin Misiniz?",
        "Evet",
        "Hayır",
        "Oyunumu Kayıt Altına Al\n\n(İnternet Gerektirir)",
        "Kayıtlı Oyun\n\nYükle",
        "Kayıtlı Oyunu Yüklemek İçin Kullanıcı Adı ve Şifrenizi Giriniz.",
        "Oyunu Kayıt Altına Almak İçin Bir Kullanıcı Adı ve Şifre Belirleyiniz.",
        "İptal",
        "Kaydet",
        "Yükle",
        "Kayıtlı\n\nOyun Bilgilerim",
        "Kullanıcı Adım",
        "Şifrem",
        "Tamam",
        "Çıkış Yapmak İstediğinize Emin Misiniz?",
    },
    {
        "SETTINGS",
        "Sound\n\nOn",
        "Sound\n\nOff",
        "Reset All\n\nRecords",
        "Are you sure you want to reset?",
        "Yes",
        "No",
        "Register My Game\n\n(Requires Internet)",
        "Upload Registered\n\nGames",
        "Enter Username and Password to Install Registered Game.",
        "Set a User Name and Password to Register the Game.",
        "Cancel",
        "Save",
        "Load",
        "My Registered Game\n\nInformation",
        "My Username",
        "My Password",
        "Done",
        "Are you sure you want to exit?",
    },
    {
        "OPTIONEN",
        "Ton\n\nAn",
        "Ton\n\nAus",
        "Alle Datensätz\n\nzurücksetzen",
        "Möchten Sie wirklich zurücksetzen?",
        "Ja",
        "Nein",
        "Mein Spiel registrieren\n\n(Internet erforderlich)",
        "Registrierte Spiele\n\nhochladen",
        "Geben Sie Benutzername und Passwort ein, um das registrierte Spiel zu installieren.",
        "Lege einen Benutzernamen und ein Passwort fest, um das Spiel zu registrieren.",
        "Stornieren",
        "Sparen",
        "Belastung",
        "Meine registrierten\n\nSpielinformationen",
        "Mein Benutzername",
        "Mein Passwort",
        "Getan",
        "Sie sind sicher, dass Sie beenden wollen?",
    },
}};

inline constexpr std::array<IpucuMetinleri, 3> ipucuMetinleri{{
    {"Kullanıcı Adı Giriniz...", "Şifre Giriniz...", "Kullanıcı Adınız...", "Şifreniz..."},
    {"Enter Username...", "Enter Password...", "Username...", "Password..."},
    {"Benutzername...", "Passwort...", "Benutzername...", "Passwort..."},
}};

} // namespace petek::diller

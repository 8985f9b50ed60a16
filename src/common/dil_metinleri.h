// The game's three interface languages: identifiers, indices and one table of texts per
// language for every scene, built into the program (no language files).
#pragma once

#include <array>
#include <string>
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

// Labels of the puzzle scene: the counter strip, the bottom bar, the flying items and the
// panels, and the message for a mode whose puzzles could not be read.
struct BulmacaMetinleri {
    const char* diploma;
    const char* beyin;
    const char* anlam;
    const char* ipucu;
    const char* kart;
    const char* harf;
    const char* hediye;
    const char* magaza;
    const char* anaMenu;
    const char* marketBaslik;
    const char* marketMetin;
    const char* tamam;
    const char* ilkKartBaslik;
    const char* ilkKartMetin;
    const char* devam;
    const char* bosKatalog;
    const char* bilinmeyenMod;
    const char* anaSayfa; // the home button's label
};

// The frame of a screen that is not built yet.
struct YakindaMetinleri {
    const char* ipucuUretimiBaslik;
    const char* bilgiKartlariBaslik;
    const char* yakinda;
    const char* geri;
};

// The menu's texts beyond the buttons of `dileGore`: the hint-crafting tile, the language
// panel's title, and the notice when no browser opens a link.
struct MenuEkMetinleri {
    const char* ipucuUretimi;
    const char* dilSecBaslik;
    const char* baglantiAcilamadi;
};

// The settings' display-and-touch dialog, and the line under a refused word that the
// dictionary knows.
struct ErisimMetinleri {
    const char* buton; // the settings entry that opens the dialog
    const char* baslik;
    const char* harfBoyutu;
    const char* normal;
    const char* buyuk;
    const char* yuksekKontrast;
    const char* dokunarakSec;
    const char* acik;
    const char* kapali;
    const char* tamam;
    const char* gercekKelime;
};

// Progress: the mode panel's counters, the chapter's summary, and the online record's sync
// line. "{k}", "{i}" and "{t}" stand for the words, the hints and the time; `tarihBicimi` is
// the strftime pattern of that time.
struct IlerlemeMetinleri {
    const char* bolum;
    const char* bolumOzeti;
    const char* kayitYok;
    const char* kaydedildi;
    const char* kayitHatasi;
    const char* tarihBicimi;
};

// Every interface text of one language.
struct Metinler {
    MenuMetinleri menu;
    AyarMetinleri ayar;
    IpucuMetinleri ipucu;
    BulmacaMetinleri bulmaca;
    YakindaMetinleri yakinda;
    MenuEkMetinleri menuEk;
    ErisimMetinleri erisim;
    IlerlemeMetinleri ilerleme;
};

// Turkish.
inline constexpr Metinler turkceMetinler{
    {"Alışveriş\n\nMerkezi", "Bilgi\n\nKartları", "Oyun\n\nAyarları", "Yorum\n\nYıldız", "OYNA",
     "TR"},
    {"AYARLAR", "Ses\n\nAçık", "Ses\n\nKapalı", "Tüm Oyun\n\nKayıtları Sıfırla",
     "Sıfırlamak İstediğinize Emin Misiniz?", "Evet", "Hayır",
     "Oyunumu Kayıt Altına Al\n\n(İnternet Gerektirir)", "Kayıtlı Oyun\n\nYükle",
     "Kayıtlı Oyunu Yüklemek İçin Kullanıcı Adı ve Şifrenizi Giriniz.",
     "Oyunu Kayıt Altına Almak İçin Bir Kullanıcı Adı ve Şifre Belirleyiniz.", "İptal", "Kaydet",
     "Yükle", "Kayıtlı\n\nOyun Bilgilerim", "Kullanıcı Adım", "Şifrem", "Tamam",
     "Çıkış Yapmak İstediğinize Emin Misiniz?"},
    {"Kullanıcı Adı Giriniz...", "Şifre Giriniz...", "Kullanıcı Adınız...", "Şifreniz..."},
    {"DİPLOMA", "BEYİN", "ANLAM", "İPUCU", "KART", "HARF", "HEDİYE", "MAĞAZA", "ANA MENÜ",
     "İPUCUN KALMADI",
     "Kelimeleri bularak diploma ve beyin topla;\nipucu üretiminde onları ipucuya çevir.", "TAMAM",
     "İLK BİLGİ KARTIN!",
     "Karma modda bazı bulmacalar bilgi kartı kazandırır.\nKartlarını ana menüdeki Bilgi Kartları "
     "bölümünde açabilirsin.",
     "DEVAM", "Bu modun bulmacaları yüklenemedi.", "Bu oyun modu tanınmadı.", "MENÜ"},
    {"İpucu Üretimi", "Bilgi Kartları", "Bu ekran çok yakında burada olacak.", "Geri"},
    {"İpucu\n\nÜretimi", "DİL SEÇİN", "Bağlantı açılamadı: tarayıcı bulunamadı."},
    {"Görünüm ve\n\nDokunma", "GÖRÜNÜM VE DOKUNMA", "Harf boyutu", "Normal", "Büyük",
     "Yüksek kontrast", "Dokunarak seç", "Açık", "Kapalı", "Tamam",
     "Gerçek kelime, ama bu bulmacada yok."},
    {"Bölüm", "Bu bölümde {k} kelime buldun, {i} ipucu kullandın.", "Henüz sunucuya kaydedilmedi.",
     "Sunucuya kaydedildi: {t}", "Son yükleme başarısız: {t}", "%d.%m.%Y %H:%M"},
};

// English.
inline constexpr Metinler ingilizceMetinler{
    {"Market\n\n", "Account", "Settings\n\n", "Comment\n\n", "PLAY", "EN"},
    {"SETTINGS", "Sound\n\nOn", "Sound\n\nOff", "Reset All\n\nRecords",
     "Are you sure you want to reset?", "Yes", "No", "Register My Game\n\n(Requires Internet)",
     "Upload Registered\n\nGames", "Enter Username and Password to Install Registered Game.",
     "Set a User Name and Password to Register the Game.", "Cancel", "Save", "Load",
     "My Registered Game\n\nInformation", "My Username", "My Password", "Done",
     "Are you sure you want to exit?"},
    {"Enter Username...", "Enter Password...", "Username...", "Password..."},
    {"DIPLOMA", "BRAIN", "MEANING", "HINT", "CARD", "LETTER", "GIFT", "STORE", "MAIN MENU",
     "OUT OF HINTS",
     "Find words to collect diplomas and brains;\nturn them into hints in hint crafting.", "OK",
     "YOUR FIRST CARD!", "Some puzzles pay a knowledge card.\nOpen your cards in the main menu.",
     "GO ON", "The puzzles of this mode could not be loaded.", "This game mode is unknown.",
     "MENU"},
    {"Hint Crafting", "Knowledge Cards", "This screen is coming very soon.", "Back"},
    {"Hint\n\nCrafting", "CHOOSE A LANGUAGE",
     "The link could not be opened: no browser was found."},
    {"Display\n\nand Touch", "DISPLAY AND TOUCH", "Letter size", "Normal", "Large", "High contrast",
     "Tap to select", "On", "Off", "Done", "A real word, but not in this puzzle."},
    {"Chapter", "This chapter: {k} words found, {i} hints used.", "Not saved to the server yet.",
     "Saved to the server: {t}", "Last upload failed: {t}", "%Y-%m-%d %H:%M"},
};

// German.
inline constexpr Metinler almancaMetinler{
    {"Markt\n\n", "Profil", "Optionen\n\n", "Kommentar\n\n", "SPIELEN", "DE"},
    {"OPTIONEN", "Ton\n\nAn", "Ton\n\nAus", "Alle Datensätz\n\nzurücksetzen",
     "Möchten Sie wirklich zurücksetzen?", "Ja", "Nein",
     "Mein Spiel registrieren\n\n(Internet erforderlich)", "Registrierte Spiele\n\nhochladen",
     "Geben Sie Benutzername und Passwort ein, um das registrierte Spiel zu installieren.",
     "Lege einen Benutzernamen und ein Passwort fest, um das Spiel zu registrieren.", "Stornieren",
     "Sparen", "Belastung", "Meine registrierten\n\nSpielinformationen", "Mein Benutzername",
     "Mein Passwort", "Getan", "Sie sind sicher, dass Sie beenden wollen?"},
    {"Benutzername...", "Passwort...", "Benutzername...", "Passwort..."},
    {"DIPLOM", "GEHIRN", "SINN", "TIPP", "KARTE", "BUCHST.", "GESCHENK", "SHOP", "HAUPTMENÜ",
     "KEINE TIPPS MEHR",
     "Finde Wörter und sammle Diplome und Gehirne;\nmach daraus Tipps in der Tipp-Werkstatt.", "OK",
     "DEINE ERSTE KARTE!",
     "Manche Rätsel bringen eine Wissenskarte.\nÖffne deine Karten im Hauptmenü.", "WEITER",
     "Die Rätsel dieses Modus konnten nicht geladen werden.", "Dieser Spielmodus ist unbekannt.",
     "MENÜ"},
    {"Tipp-Werkstatt", "Wissenskarten", "Dieser Bildschirm kommt sehr bald.", "Zurück"},
    {"Tipp-\n\nWerkstatt", "SPRACHE WÄHLEN",
     "Der Link konnte nicht geöffnet werden: kein Browser gefunden."},
    {"Anzeige und\n\nBedienung", "ANZEIGE UND BEDIENUNG", "Buchstabengröße", "Normal", "Groß",
     "Hoher Kontrast", "Antippen zum Wählen", "An", "Aus", "Fertig",
     "Echtes Wort, aber nicht in diesem Rätsel."},
    {"Kapitel", "Dieses Kapitel: {k} Wörter gefunden, {i} Tipps genutzt.",
     "Noch nicht auf dem Server gespeichert.", "Auf dem Server gespeichert: {t}",
     "Letzter Upload fehlgeschlagen: {t}", "%d.%m.%Y %H:%M"},
};

// The texts of a language index (0 Turkish, 1 English, every other index German, as the
// language buttons pass only 0, 1 and 2).
constexpr const Metinler& metinler(int dilIndeksi) {
    return dilIndeksi == turkce      ? turkceMetinler
           : dilIndeksi == ingilizce ? ingilizceMetinler
                                     : almancaMetinler;
}

// The language index of a saved identifier ("dil"): "tr" 0, "eng" 1, "german" 2; `yoksa`
// for anything else.
constexpr int indeks(std::string_view dilKimligi, int yoksa) {
    return dilKimligi == "tr"       ? turkce
           : dilKimligi == "eng"    ? ingilizce
           : dilKimligi == "german" ? almanca
                                    : yoksa;
}

// The text with every "{name}" replaced by its value.
inline std::string doldur(std::string_view kalip, std::string_view ad, std::string_view deger) {
    std::string out(kalip);
    for (std::size_t at = out.find(ad); at != std::string::npos;
         at = out.find(ad, at + deger.size()))
        out.replace(at, ad.size(), deger);
    return out;
}

} // namespace petek::diller

// The content checker's rules for the puzzle resources: the line format, letter counts,
// repeats within a mode, dictionary words and alphabets, with the allow list for exceptions.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace petek::content {

enum class Dil { Tr, En, De };

struct Kaynak {
    std::string ad;  // resource path, as the game loads it
    std::string mod; // answers may not repeat within one mode
    Dil dil;
    int bolum; // letters every line of a normal chapter must have; 0 elsewhere
};

// The fifteen resources the game reads, in the order they are reported.
std::vector<Kaynak> oyununKaynaklari();

struct Sorun {
    std::string yer; // "resource:line", or just the file when the fault is the whole file
    std::string mesaj;
};

// Lower case as the language writes it: Turkish maps I to ı and İ to i.
std::u16string kucukHarf(std::u16string_view kelime, Dil dil);
// First letter upper case, the rest as given; for German nouns.
std::u16string basHarfBuyuk(std::u16string_view kelime);
bool alfabedeMi(char16_t harf, Dil dil);

// Words that are right though the dictionary lacks them, per language, in lower case.
struct IzinListesi {
    std::map<Dil, std::set<std::u16string>> kelimeler;
};
// Lines "LANG WORD # reason"; blank lines and lines starting with "#" are skipped.
IzinListesi izinListesiOku(const std::filesystem::path& dosya, std::vector<Sorun>& sorunlar);

// Answers the question "is this a word" for one language; hides the spell checker.
class Sozluk {
public:
    Sozluk(const std::filesystem::path& aff, const std::filesystem::path& dic);
    ~Sozluk();
    Sozluk(const Sozluk&) = delete;
    Sozluk& operator=(const Sozluk&) = delete;

    bool acik() const { return tutamac_ != nullptr; }
    bool kelimeMi(const std::string& utf8) const;

private:
    void* tutamac_ = nullptr;
};

struct Ozet {
    struct Satir {
        std::string kaynak;
        int bulmaca = 0;
        int sorun = 0;
        bool eksik = false;
    };
    std::vector<Satir> kaynaklar;
    std::vector<std::string> modlar;
    std::map<std::size_t, std::map<std::string, int>> harfDagilimi; // letters -> mode -> puzzles
};

struct Ayarlar {
    std::filesystem::path varliklar;
    std::filesystem::path izinDosyasi; // empty: no allow list
    std::filesystem::path sozlukKlasoru = "/usr/share/hunspell";
};

// Checks every resource; every problem found lands in `sorunlar`, in report order.
Ozet denetle(const Ayarlar& ayarlar, std::vector<Sorun>& sorunlar);

std::string ozetTablosu(const Ozet& ozet);

} // namespace petek::content

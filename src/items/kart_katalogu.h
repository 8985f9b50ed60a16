// The eighteen knowledge cards as data, in card order: category folder, picture and text
// resource paths, title and web link. Engine-free, so the game and the content checker share it.
#pragma once

#include <array>

namespace petek {

struct KartBilgisi {
    const char* kategori;  // folder under "Kartlar/": "Degerliler", "Spor" or "Takdirlik"
    const char* resimYolu; // picture resource, "Kartlar/" + folder + "/" + picture key
    const char* metinYolu; // text resource under "Biografi/"; its whole text is the card's text
    const char* baslik;    // shown as the card's title
    const char* urlSayfa;  // opened in the browser by the card's link button
};

// Cards 0 to 7 honour science, arts and history, 8 to 15 sport, 16 and 17 public service.
// Card 12's picture has a key of its own; every other card shares one key between picture and
// text. The links are a video search for the person's name, or the person's encyclopedia page
// for cards 8, 14 and 15.
inline constexpr std::array<KartBilgisi, 18> kartKatalogu{{
    {"Degerliler", "Kartlar/Degerliler/mimarSinan", "Biografi/degerliler/mimarSinan", "Mimar Sinan",
     "https://www.youtube.com/results?search_query=Mimar+Sinan"}, // 0
    {"Degerliler", "Kartlar/Degerliler/cahitArf", "Biografi/degerliler/cahitArf", "Cahit Arf",
     "https://www.youtube.com/results?search_query=Cahit+Arf"}, // 1
    {"Degerliler", "Kartlar/Degerliler/azizSancar", "Biografi/degerliler/azizSancar", "Aziz Sancar",
     "https://www.youtube.com/results?search_query=Aziz+Sancar"}, // 2
    {"Degerliler", "Kartlar/Degerliler/yunusEmre", "Biografi/degerliler/yunusEmre", "Yunus Emre",
     "https://www.youtube.com/results?search_query=Yunus+Emre"}, // 3
    {"Degerliler", "Kartlar/Degerliler/piriReis", "Biografi/degerliler/piriReis", "Piri Reis",
     "https://www.youtube.com/results?search_query=Piri+Reis"}, // 4
    {"Degerliler", "Kartlar/Degerliler/osmanHamdiBey", "Biografi/degerliler/osmanHamdiBey",
     "Osman Hamdi Bey", "https://www.youtube.com/results?search_query=Osman+Hamdi+Bey"}, // 5
    {"Degerliler", "Kartlar/Degerliler/asikVeysel", "Biografi/degerliler/asikVeysel", "Âşık Veysel",
     "https://www.youtube.com/results?search_query=%C3%82%C5%9F%C4%B1k+Veysel"}, // 6
    {"Degerliler", "Kartlar/Degerliler/evliyaCelebi", "Biografi/degerliler/evliyaCelebi",
     "Evliya Çelebi", "https://www.youtube.com/results?search_query=Evliya+%C3%87elebi"}, // 7
    {"Spor", "Kartlar/Spor/naimSuleymanoglu", "Biografi/sporcular/naimSuleymanoglu",
     "Naim Süleymanoğlu", "https://tr.wikipedia.org/wiki/Naim_S%C3%BCleymano%C4%9Flu"}, // 8
    {"Spor", "Kartlar/Spor/metinOktay", "Biografi/sporcular/metinOktay", "Metin Oktay",
     "https://www.youtube.com/results?search_query=Metin+Oktay"}, // 9
    {"Spor", "Kartlar/Spor/lefterKucukandonyadis", "Biografi/sporcular/lefterKucukandonyadis",
     "Lefter Küçükandonyadis",
     "https://www.youtube.com/results?search_query=Lefter+K%C3%BC%C3%A7%C3%BCkandonyadis"}, // 10
    {"Spor", "Kartlar/Spor/yasarDogu", "Biografi/sporcular/yasarDogu", "Yaşar Doğu",
     "https://www.youtube.com/results?search_query=Ya%C5%9Far+Do%C4%9Fu"}, // 11
    {"Spor", "Kartlar/Spor/memoOkur", "Biografi/sporcular/mehmetOkur", "Mehmet Okur",
     "https://www.youtube.com/results?search_query=Mehmet+Okur"}, // 12
    {"Spor", "Kartlar/Spor/meteGazoz", "Biografi/sporcular/meteGazoz", "Mete Gazoz",
     "https://www.youtube.com/results?search_query=Mete+Gazoz"}, // 13
    {"Spor", "Kartlar/Spor/busenazSurmeneli", "Biografi/sporcular/busenazSurmeneli",
     "Busenaz Sürmeneli", "https://tr.wikipedia.org/wiki/Busenaz_S%C3%BCrmeneli"}, // 14
    {"Spor", "Kartlar/Spor/tahaAkgul", "Biografi/sporcular/tahaAkgul", "Taha Akgül",
     "https://tr.wikipedia.org/wiki/Taha_Akg%C3%BCl"}, // 15
    {"Takdirlik", "Kartlar/Takdirlik/hulusiBehcet", "Biografi/hulusiBehcet", "Hulusi Behçet",
     "https://www.youtube.com/results?search_query=Hulusi+Beh%C3%A7et"}, // 16
    {"Takdirlik", "Kartlar/Takdirlik/hayrettinKaraca", "Biografi/hayrettinKaraca",
     "Hayrettin Karaca", "https://www.youtube.com/results?search_query=Hayrettin+Karaca"}, // 17
}};

} // namespace petek

#include "content_check.h"

#include <hunspell.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/engine/utf.h"
#include "platform/resources/resources.h"
#include "puzzle/data/bulmaca_model.h"
#include "puzzle/data/bulmaca_satiri.h"

namespace petek::content {

namespace {

const char* dilAdi(Dil dil) {
    switch (dil) {
    case Dil::Tr:
        return "tr";
    case Dil::En:
        return "en";
    case Dil::De:
        return "de";
    }
    return "tr";
}

const char* sozlukAdi(Dil dil) {
    switch (dil) {
    case Dil::Tr:
        return "tr_TR";
    case Dil::En:
        return "en_US";
    case Dil::De:
        return "de_DE";
    }
    return "tr_TR";
}

std::string tirnak(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string yer(const std::string& kaynak, std::size_t satir) {
    return kaynak + ":" + std::to_string(satir);
}

bool bosluk(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r';
}

} // namespace

std::vector<Kaynak> oyununKaynaklari() {
    std::vector<Kaynak> k;
    for (int n : {4, 5, 6, 7, 8, 9, 10, 12, 15, 17, 19, 24})
        k.push_back({"NormalMod/" + std::to_string(n) + "_harfli", "normal", Dil::Tr, n});
    k.push_back({"tersine", "tersine", Dil::Tr, 0});
    k.push_back({"eng", "eng", Dil::En, 0});
    k.push_back({"almanca", "german", Dil::De, 0});
    return k;
}

std::u16string kucukHarf(std::u16string_view kelime, Dil dil) {
    std::u16string out(kelime);
    for (auto& c : out) {
        if (dil == Dil::Tr && c == u'I') {
            c = u'\u0131';
        } else if (dil == Dil::Tr && c == u'\u0130') {
            c = u'i';
        } else if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c + 32);
        } else if (c >= u'\u00C0' && c <= u'\u00DE' && c != u'\u00D7') {
            c = static_cast<char16_t>(c + 32);
        } else if (c == u'\u011E' || c == u'\u015E') { // Ğ Ş
            c = static_cast<char16_t>(c + 1);
        } else if (c == u'\u1E9E') { // capital sharp s
            c = u'\u00DF';
        }
    }
    return out;
}

std::u16string basHarfBuyuk(std::u16string_view kelime) {
    std::u16string out(kelime);
    if (out.empty()) return out;
    char16_t& c = out[0];
    if (c >= u'a' && c <= u'z')
        c = static_cast<char16_t>(c - 32);
    else if (c >= u'\u00E0' && c <= u'\u00FE' && c != u'\u00F7')
        c = static_cast<char16_t>(c - 32);
    return out;
}

bool alfabedeMi(char16_t harf, Dil dil) {
    static const std::u16string tr = u"abcçdefgğhıijklmnoöprsştuüvyz";
    static const std::u16string en = u"abcdefghijklmnopqrstuvwxyz";
    static const std::u16string de = u"abcdefghijklmnopqrstuvwxyzäöüß";
    const std::u16string& a = dil == Dil::Tr ? tr : dil == Dil::En ? en : de;
    return a.find(harf) != std::u16string::npos;
}

IzinListesi izinListesiOku(const std::filesystem::path& dosya, std::vector<Sorun>& sorunlar) {
    IzinListesi liste;
    const std::string ad = dosya.filename().string();
    std::ifstream in(dosya, std::ios::binary);
    if (!in) {
        sorunlar.push_back({dosya.string(), "allow list not found"});
        return liste;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    const auto satirlar = parcala(ss.str(), '\n');
    for (std::size_t i = 0; i < satirlar.size(); ++i) {
        const std::string_view satir = utf::trim(satirlar[i]);
        if (satir.empty() || satir.front() == '#') continue;
        const std::string nerede = yer(ad, i + 1);
        const std::size_t diyez = satir.find('#');
        const std::string_view sol = utf::trim(satir.substr(0, diyez));
        const std::string_view sebep = diyez == std::string_view::npos
                                           ? std::string_view{}
                                           : utf::trim(satir.substr(diyez + 1));
        std::istringstream parca{std::string(sol)};
        std::string dil, kelime, fazla;
        parca >> dil >> kelime;
        if (kelime.empty() || (parca >> fazla)) {
            sorunlar.push_back({nerede, "expected \"LANG WORD # reason\", got " + tirnak(satir)});
            continue;
        }
        Dil d;
        if (dil == "tr")
            d = Dil::Tr;
        else if (dil == "en")
            d = Dil::En;
        else if (dil == "de")
            d = Dil::De;
        else {
            sorunlar.push_back({nerede, "unknown language " + tirnak(dil) + " (tr, en or de)"});
            continue;
        }
        if (sebep.empty()) {
            sorunlar.push_back({nerede, "no reason given for " + tirnak(kelime) +
                                            " (write \"LANG WORD # reason\")"});
            continue;
        }
        if (!gecerliUtf8(kelime)) {
            sorunlar.push_back({nerede, "invalid UTF-8"});
            continue;
        }
        liste.kelimeler[d].insert(kucukHarf(utf::toUtf16(kelime), d));
    }
    return liste;
}

Sozluk::Sozluk(const std::filesystem::path& aff, const std::filesystem::path& dic) {
    std::error_code ec;
    // Hunspell opens missing files without complaint and then rejects every word.
    if (!std::filesystem::is_regular_file(aff, ec) || !std::filesystem::is_regular_file(dic, ec))
        return;
    tutamac_ = Hunspell_create(aff.c_str(), dic.c_str());
}

Sozluk::~Sozluk() {
    if (tutamac_) Hunspell_destroy(static_cast<Hunhandle*>(tutamac_));
}

bool Sozluk::kelimeMi(const std::string& utf8) const {
    return tutamac_ && Hunspell_spell(static_cast<Hunhandle*>(tutamac_), utf8.c_str()) != 0;
}

namespace {

struct Denetim {
    const Ayarlar& ayarlar;
    std::vector<Sorun>& sorunlar;
    const Resources& kaynaklar;
    IzinListesi izin;
    std::map<Dil, std::unique_ptr<Sozluk>> sozlukler;
    // mode -> lower-case answer -> where it first stood
    std::map<std::string, std::map<std::u16string, std::string>> gorulen;
    Ozet ozet;

    int sorun(std::string nerede, std::string mesaj) {
        sorunlar.push_back({std::move(nerede), std::move(mesaj)});
        return 1;
    }

    const Sozluk* sozluk(Dil dil) {
        auto it = sozlukler.find(dil);
        if (it != sozlukler.end()) return it->second->acik() ? it->second.get() : nullptr;
        const auto klasor = ayarlar.sozlukKlasoru;
        const std::string ad = sozlukAdi(dil);
        auto s = std::make_unique<Sozluk>(klasor / (ad + ".aff"), klasor / (ad + ".dic"));
        if (!s->acik())
            sorun((klasor / (ad + ".dic")).string(), "dictionary not found; words of language " +
                                                         std::string(dilAdi(dil)) +
                                                         " cannot be checked");
        const Sozluk* sonuc = s->acik() ? s.get() : nullptr;
        sozlukler.emplace(dil, std::move(s));
        return sonuc;
    }

    bool sozlukteMi(const std::u16string& kucuk, Dil dil) {
        if (izin.kelimeler[dil].count(kucuk)) return true;
        const Sozluk* s = sozluk(dil);
        if (!s) return true; // already reported once for the whole language
        if (s->kelimeMi(utf::toUtf8(kucuk))) return true;
        return dil == Dil::De && s->kelimeMi(utf::toUtf8(basHarfBuyuk(kucuk)));
    }

    int cevapDenetle(const Kaynak& k, const std::string& nerede, const std::string& cevap) {
        int n = 0;
        const std::u16string harfler = utf::toUtf16(cevap);
        if (!harfler.empty() && (bosluk(harfler.front()) || bosluk(harfler.back()))) {
            n += sorun(nerede, "space around answer " + tirnak(cevap));
        } else {
            for (char16_t c : harfler)
                if (bosluk(c)) {
                    n += sorun(nerede, "space inside answer " + tirnak(cevap));
                    break;
                }
        }
        const std::u16string kucuk = kucukHarf(harfler, k.dil);
        // Collected per code point so that a letter beyond U+FFFF is shown whole.
        std::u16string yabanci;
        for (std::size_t i = 0; i < kucuk.size(); ++i) {
            const bool cift = i + 1 < kucuk.size() && kucuk[i] >= 0xD800 && kucuk[i] <= 0xDBFF &&
                              kucuk[i + 1] >= 0xDC00 && kucuk[i + 1] <= 0xDFFF;
            const std::u16string harf = kucuk.substr(i, cift ? 2 : 1);
            if (cift) ++i;
            if (bosluk(harf[0]) || (!cift && alfabedeMi(harf[0], k.dil))) continue;
            if (yabanci.find(harf) == std::u16string::npos) yabanci += harf;
        }
        if (!yabanci.empty())
            n +=
                sorun(nerede, "letters " + tirnak(utf::toUtf8(yabanci)) + " of answer " +
                                  tirnak(cevap) + " are not in the " + dilAdi(k.dil) + " alphabet");
        const bool boslukVar = kucuk.find_first_of(u" \t\v\f\r") != std::u16string::npos;
        if (yabanci.empty() && !boslukVar && !sozlukteMi(kucuk, k.dil))
            n += sorun(nerede, "answer " + tirnak(cevap) + " is not a word of the " +
                                   sozlukAdi(k.dil) + " dictionary (if it is right, add " +
                                   tirnak(std::string(dilAdi(k.dil)) + " " + utf::toUtf8(kucuk) +
                                          " # reason") +
                                   " to the allow list)");
        auto& onceki = gorulen[k.mod];
        auto [it, yeni] = onceki.emplace(kucuk, nerede);
        if (!yeni)
            n += sorun(nerede, "answer " + tirnak(cevap) + " repeats within mode " + k.mod +
                                   " (first at " + it->second + ")");
        return n;
    }

    int satirDenetle(const Kaynak& k, std::size_t satirNo, const std::string& satir, bool sonSatir,
                     Ozet::Satir& ozetSatiri) {
        const std::string nerede = yer(k.ad, satirNo);
        int n = 0;
        if (satir.find('\r') != std::string::npos)
            n += sorun(nerede, "carriage return (CR) in the line: lines end in LF alone");
        if (utf::trim(satir).empty())
            return n + sorun(nerede, sonSatir ? "empty line at the end: the file must not end "
                                                "with a line break"
                                              : "empty line");
        if (!gecerliUtf8(satir)) return n + sorun(nerede, "invalid UTF-8");

        BulmacaSatiri p;
        const SatirSonucu sonuc = satiriAyir(satir, p);
        if (sonuc == SatirSonucu::TireYok)
            return n + sorun(nerede, "no \"-\" between topic and answers");
        ++ozetSatiri.bulmaca;
        if (p.alanlar.size() > 2)
            n += sorun(nerede, "more than one \"-\": the game ignores everything after the "
                               "second field");
        if (p.konu.empty()) n += sorun(nerede, "empty topic");
        if (p.cevapKismi.empty()) return n + sorun(nerede, "empty answer part");
        for (std::size_t i = 0; i < p.cevaplar.size(); ++i) {
            if (p.cevaplar[i].empty()) {
                n += sorun(nerede, "empty answer " + std::to_string(i + 1) +
                                       " (\"/\" with "
                                       "nothing beside it)");
                continue;
            }
            n += cevapDenetle(k, nerede, p.cevaplar[i]);
        }
        const std::size_t harf = harfSayisiBul(p.cevaplar);
        ozet.harfDagilimi[harf][k.mod]++;
        const int sayi = harf > 1000 ? 1000 : static_cast<int>(harf);
        if (!BulmacaModel::yollar().yoluDonder(sayi))
            n += sorun(nerede, std::to_string(harf) + " letters: the board has no layout paths "
                                                      "for that count");
        if (k.bolum != 0 && static_cast<int>(harf) != k.bolum)
            n += sorun(nerede, std::to_string(harf) + " letters in the chapter of " +
                                   std::to_string(k.bolum));
        return n;
    }

    void kaynakDenetle(const Kaynak& k) {
        Ozet::Satir ozetSatiri;
        ozetSatiri.kaynak = k.ad;
        const auto metin = kaynaklar.loadText(k.ad);
        if (!metin) {
            ozetSatiri.eksik = true;
            ozetSatiri.sorun =
                sorun(k.ad, "resource missing (looked under " + kaynaklar.root().string() + ")");
            ozet.kaynaklar.push_back(ozetSatiri);
            return;
        }
        int n = 0;
        if (metin->empty()) {
            n += sorun(k.ad, "resource is empty");
        } else {
            if (metin->starts_with("\xEF\xBB\xBF"))
                n += sorun(k.ad + ":1", "starts with a UTF-8 byte order mark");
            const auto satirlar = satirlaraBol(*metin);
            for (std::size_t i = 0; i < satirlar.size(); ++i)
                n += satirDenetle(k, i + 1, satirlar[i], i + 1 == satirlar.size(), ozetSatiri);
        }
        ozetSatiri.sorun = n;
        ozet.kaynaklar.push_back(ozetSatiri);
    }
};

} // namespace

Ozet denetle(const Ayarlar& ayarlar, std::vector<Sorun>& sorunlar) {
    // The path table logs its own complaint for some counts; the report says it better.
    const int sessiz = Log::addSink([](LogLevel, std::string_view) {});
    const Resources kaynaklar(ayarlar.varliklar);
    Denetim d{ayarlar, sorunlar, kaynaklar, {}, {}, {}, {}};
    if (!ayarlar.izinDosyasi.empty()) d.izin = izinListesiOku(ayarlar.izinDosyasi, sorunlar);
    for (const auto& k : oyununKaynaklari()) {
        if (std::find(d.ozet.modlar.begin(), d.ozet.modlar.end(), k.mod) == d.ozet.modlar.end())
            d.ozet.modlar.push_back(k.mod);
        d.kaynakDenetle(k);
    }
    Log::removeSink(sessiz);
    return d.ozet;
}

std::string ozetTablosu(const Ozet& ozet) {
    std::string out;
    char buf[256];
    std::snprintf(buf, sizeof buf, "%-22s %8s %9s\n", "resource", "puzzles", "problems");
    out += buf;
    int toplamBulmaca = 0, toplamSorun = 0;
    for (const auto& s : ozet.kaynaklar) {
        if (s.eksik)
            std::snprintf(buf, sizeof buf, "%-22s %8s %9d\n", s.kaynak.c_str(), "missing", s.sorun);
        else
            std::snprintf(buf, sizeof buf, "%-22s %8d %9d\n", s.kaynak.c_str(), s.bulmaca, s.sorun);
        out += buf;
        toplamBulmaca += s.bulmaca;
        toplamSorun += s.sorun;
    }
    std::snprintf(buf, sizeof buf, "%-22s %8d %9d\n\n", "total", toplamBulmaca, toplamSorun);
    out += buf;

    std::snprintf(buf, sizeof buf, "%7s", "letters");
    out += buf;
    for (const auto& m : ozet.modlar) {
        std::snprintf(buf, sizeof buf, " %8s", m.c_str());
        out += buf;
    }
    out += "\n";
    for (const auto& [harf, modlar] : ozet.harfDagilimi) {
        std::snprintf(buf, sizeof buf, "%7zu", harf);
        out += buf;
        for (const auto& m : ozet.modlar) {
            auto it = modlar.find(m);
            std::snprintf(buf, sizeof buf, " %8d", it == modlar.end() ? 0 : it->second);
            out += buf;
        }
        out += "\n";
    }
    return out;
}

} // namespace petek::content

/*
 * Splits a load reply into text fields, checks the used ones, and hands back a record only when
 * all of them pass. yuklemeCevabiniOku drives the work: alanlaraBol cuts the body, tamSayi parses
 * the numbers, and kartListesiGecerli judges the card list, which is then kept as text. The first
 * broken rule ends the check with its reason.
 */
#include "menu/kayit_cevabi.h"

#include <array>
#include <charconv>
#include <climits>

namespace petek {

namespace {

// A decimal number as the server writes it: digits only, an optional leading minus, no space.
std::optional<long long> tamSayi(std::string_view s) {
    // Twelve characters hold any unpadded int with its sign, and a number that short cannot
    // overflow long long.
    if (s.empty() || s.size() > 12) return std::nullopt;
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first foreign character without an error, so "12x" is caught only by
    // comparing the end pointer.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

} // namespace

std::vector<std::string> alanlaraBol(std::string_view govde) {
    std::vector<std::string> alanlar;
    std::size_t bas = 0;
    for (;;) {
        // Empty fields are kept so that positions hold: "5;;7" gives "5", "" and "7", and an empty
        // body gives one empty field.
        const std::size_t son = govde.find(';', bas);
        alanlar.emplace_back(govde.substr(bas, son == std::string_view::npos ? son : son - bas));
        if (son == std::string_view::npos) return alanlar;
        bas = son + 1;
    }
}

bool kartListesiGecerli(std::string_view liste) {
    std::array<bool, 18> acik{};
    std::size_t bas = 0;
    while (bas < liste.size()) {
        const std::size_t virgul = liste.find(',', bas);
        if (virgul == std::string_view::npos) return false; // a number without its comma
        const std::string_view sayi = liste.substr(bas, virgul - bas);
        // No sign, no leading zero, nothing but digits.
        if (sayi.empty() || sayi.size() > 2 || (sayi.size() == 2 && sayi[0] == '0')) return false;
        for (char c : sayi)
            if (c < '0' || c > '9') return false;
        const int n = sayi.size() == 1 ? sayi[0] - '0' : (sayi[0] - '0') * 10 + (sayi[1] - '0');
        // The range test must come first: two digits can reach 99, while acik has 18 slots.
        if (n > 17 || acik[static_cast<std::size_t>(n)]) return false;
        acik[static_cast<std::size_t>(n)] = true;
        bas = virgul + 1;
    }
    return true;
}

std::optional<YuklenenKayit> yuklemeCevabiniOku(std::string_view govde, std::string& neden) {
    const std::vector<std::string> alan = alanlaraBol(govde);
    // Fields after the ninth are accepted and ignored.
    if (alan.size() < 9) {
        neden = std::to_string(alan.size()) + " fields instead of nine";
        return std::nullopt;
    }
    struct Sayi {
        std::size_t konum;
        long long enAz, enCok;
        int YuklenenKayit::*hedef;
    };
    const Sayi sayilar[] = {
        {0, 0, INT_MAX, &YuklenenKayit::ipucu},
        {1, 0, INT_MAX, &YuklenenKayit::diploma},
        {2, 0, INT_MAX, &YuklenenKayit::beyin},
        {3, 0, INT_MAX, &YuklenenKayit::anlam},
        {4, 0, 11, &YuklenenKayit::normalBolum},
        {5, 0, INT_MAX, &YuklenenKayit::tersineBulmaca},
        {7, 0, INT_MAX, &YuklenenKayit::engBulmaca},
    };
    YuklenenKayit kayit;
    for (const Sayi& s : sayilar) {
        const auto v = tamSayi(alan[s.konum]);
        if (!v || *v < s.enAz || *v > s.enCok) {
            neden = "field " + std::to_string(s.konum) + " is not a whole number from " +
                    std::to_string(s.enAz) + " to " + std::to_string(s.enCok);
            return std::nullopt;
        }
        // The range check above keeps the value within int, so the cast loses nothing.
        kayit.*s.hedef = static_cast<int>(*v);
    }
    if (!kartListesiGecerli(alan[8])) {
        neden = "field 8 is not an opened-card list";
        return std::nullopt;
    }
    kayit.acikKartlar = alan[8];
    return kayit;
}

} // namespace petek

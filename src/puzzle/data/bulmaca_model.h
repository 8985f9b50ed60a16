// Puzzle records: one topic with its answers, the letters laid on the board and the layout
// path they lie on, plus the constant table of layout paths per letter count.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace petek {

class Random;

class BulmacaModel {
public:
    // The fixed layout paths. Every path is a chain of neighbouring board cells, written as
    // two-digit cell numbers joined by ","; the board cuts it into per-answer stretches by
    // position, which is why every number has exactly two digits.
    class Yollar {
    public:
        Yollar();

        // The table's own list for a letter count, or nullptr when that count has no paths.
        const std::vector<std::string>* yoluDonder(int harfSayisi) const;

        std::vector<std::string> _4harfliYollar;

    private:
        std::vector<std::string> _5harfliYollar;
        std::vector<std::string> _6harfliYollar;
        std::vector<std::string> _7harfliYollar;
        std::vector<std::string> _8harfliYollar;
        std::vector<std::string> _9harfliYollar;
        std::vector<std::string> _10harfliYollar;
        std::vector<std::string> _11harfliYollar;
        std::vector<std::string> _12harfliYollar;
        std::vector<std::string> _13harfliYollar;
        std::vector<std::string> _14harfliYollar;
        std::vector<std::string> _15harfliYollar;
        std::vector<std::string> _17harfliYollar;
        std::vector<std::string> _18harfliYollar;
        std::vector<std::string> _19harfliYollar;
        std::vector<std::string> _21harfliYollar;
        std::vector<std::string> _22harfliYollar;
        std::vector<std::string> _24harfliYollar;
        std::vector<std::string> _26harfliYollar;
        std::vector<std::string> _28harfliYollar;
    };

    // The table never changes, so every record shares this one.
    static const Yollar& yollar();

    // Joins the answers into the board letters and draws a path of that many letters from
    // the shared generator. Without paths for the count the record stays without a path.
    BulmacaModel(int bulmacaNo, std::string bulmacaKonusu,
                 std::vector<std::string> bulmacaCevaplari, Random& rastgele);

    std::size_t harfSayisi() const { return bulmacaninKelimeleri.size(); }
    // Letter i as UTF-8 text, empty past the end.
    std::string harf(std::size_t i) const;
    bool gecerli() const { return !harflerinPozisyonlari.empty(); }

    int bulmacaNo;
    std::string bulmacaKonusu;
    // One UTF-16 code unit per cell: "Ü" is one letter here though it is two UTF-8 bytes.
    std::u16string bulmacaninKelimeleri;
    std::string harflerinPozisyonlari;
    // The same path as cell numbers, one per letter: what the board is built along.
    std::vector<int> harfKonumlari;
    std::vector<std::string> bulmacaCevaplari;
    std::vector<std::string> bulmacaYollari;
};

} // namespace petek

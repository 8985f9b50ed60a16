// The load reply's rule, before anything of it is saved: nine fields, whole numbers in their
// ranges where the progress is counted, and an opened-card list of card numbers.
#include "menu/kayit_cevabi.h"

#include <gtest/gtest.h>

#include <string>

namespace petek {
namespace {

TEST(KayitCevabi, AWholeRecordIsReadFieldByField) {
    std::string neden;
    auto k = yuklemeCevabiniOku("12;30;7;2;3;45;0;9;7,0,12,", neden);
    ASSERT_TRUE(k) << neden;
    EXPECT_EQ(k->ipucu, 12);
    EXPECT_EQ(k->diploma, 30);
    EXPECT_EQ(k->beyin, 7);
    EXPECT_EQ(k->anlam, 2);
    EXPECT_EQ(k->normalBolum, 3);
    EXPECT_EQ(k->tersineBulmaca, 45);
    EXPECT_EQ(k->engBulmaca, 9);
    EXPECT_EQ(k->acikKartlar, "7,0,12,");
    // Field 6 is not used: whatever it holds.
    EXPECT_TRUE(yuklemeCevabiniOku("1;1;1;1;1;1;x;1;", neden)) << neden;
    EXPECT_TRUE(yuklemeCevabiniOku("2147483647;0;0;0;11;0;0;0;", neden)) << neden;
}

TEST(KayitCevabi, RepliesThatBreakTheRuleAreRefused) {
    const char* bozuk[] = {
        "",
        "Oyun Yüklenemedi!",
        "1;2;3;4;5;6;7;8",           // eight fields
        "a;0;0;0;0;0;0;0;",          // a word where a count stands
        "1 ;0;0;0;0;0;0;0;",         // a space
        "-1;0;0;0;0;0;0;0;",         // a negative count
        "2147483648;0;0;0;0;0;0;0;", // past the 32-bit range
        "0;0;0;0;12;0;0;0;",         // no chapter 12
        "0;0;0;0;0;0;0;0x10;",       // not decimal
        "0;0;0;0;0;0;0;0;18,",       // no card 18
        "0;0;0;0;0;0;0;0;3,3,",      // a card twice
        "0;0;0;0;0;0;0;0;3",         // a number without its comma
        "0;0;0;0;0;0;0;0;03,",       // a leading zero
        "0;0;0;0;0;0;0;0;-1,",       // a sign
        "0;0;0;0;0;0;0;0;,",         // an empty entry
        "0;0;0;0;0;0;0;0;1, 2,",     // a space
    };
    for (const char* b : bozuk) {
        std::string neden;
        EXPECT_FALSE(yuklemeCevabiniOku(b, neden)) << b;
        EXPECT_FALSE(neden.empty()) << b;
    }
}

TEST(KayitCevabi, CardListsAsTheGameSavesThem) {
    EXPECT_TRUE(kartListesiGecerli(""));
    EXPECT_TRUE(kartListesiGecerli("0,"));
    EXPECT_TRUE(kartListesiGecerli("17,16,0,9,"));
    std::string hepsi;
    for (int i = 0; i < 18; ++i)
        hepsi += std::to_string(i) + ",";
    EXPECT_TRUE(kartListesiGecerli(hepsi));
    EXPECT_FALSE(kartListesiGecerli(hepsi + "0,"));
    EXPECT_EQ(alanlaraBol("a;;b"), (std::vector<std::string>{"a", "", "b"}));
}

} // namespace
} // namespace petek

// The item counters: every change lands in the store at once, sums stop at the 32-bit limits,
// spending needs enough, and listeners hear each change for as long as they subscribe.
#include "items/envanter.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

namespace petek {
namespace {

TEST(Envanter, AddingReadsAndWritesTheStoreAndStopsAtTheLimits) {
    struct Durum {
        int var;
        int eklenen;
        int beklenen;
    };
    const Durum durumlar[] = {
        {0, 5, 5},
        {10, -3, 7},
        {10, 2147483647, INT_MAX},
        {2147483647, 1, INT_MAX},
        {-5, INT_MIN, INT_MIN},
        {INT_MIN, -1, INT_MIN},
        {INT_MAX, INT_MIN, -1},
    };
    auto kayit = Prefs::openInMemory();
    Envanter envanter(*kayit);
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(std::to_string(d.var) + " + " + std::to_string(d.eklenen));
        for (Esya e : tumEsyalar) {
            kayit->set(Envanter::anahtar(e), d.var);
            EXPECT_EQ(envanter.ekle(e, d.eklenen), d.beklenen);
            EXPECT_EQ(kayit->get(Envanter::anahtar(e)), d.beklenen);
        }
    }
}

TEST(Envanter, EachItemHasItsOwnKey) {
    EXPECT_STREQ(Envanter::anahtar(Esya::Ipucu).name, "IpucuMiktarim");
    EXPECT_STREQ(Envanter::anahtar(Esya::Diploma).name, "diplomaMiktarim");
    EXPECT_STREQ(Envanter::anahtar(Esya::Beyin).name, "beyinMiktarim");
    EXPECT_STREQ(Envanter::anahtar(Esya::Anlam).name, "anlamMiktarim");
    EXPECT_STREQ(Envanter::anahtar(Esya::Kart).name, "kartMiktarim");
}

TEST(Envanter, SpendingTakesOnlyWhatTheStoreHolds) {
    auto kayit = Prefs::openInMemory();
    Envanter envanter(*kayit);
    kayit->set(anahtar::diplomaMiktarim, 5);
    EXPECT_FALSE(envanter.harcaYeterse(Esya::Diploma, 6));
    EXPECT_EQ(envanter.miktar(Esya::Diploma), 5);
    EXPECT_FALSE(envanter.harcaYeterse(Esya::Diploma, -1));
    EXPECT_TRUE(envanter.harcaYeterse(Esya::Diploma, 5));
    EXPECT_EQ(envanter.miktar(Esya::Diploma), 0);
    EXPECT_TRUE(envanter.harcaYeterse(Esya::Diploma, 0));
    // Another writer changed the store: the next spend sees that, not an old copy.
    kayit->set(anahtar::diplomaMiktarim, 2);
    EXPECT_TRUE(envanter.harcaYeterse(Esya::Diploma, 2));
    EXPECT_FALSE(envanter.harcaYeterse(Esya::Diploma, 1));
}

TEST(Envanter, ListenersHearEveryChangeUntilTheyLetGo) {
    auto kayit = Prefs::openInMemory();
    Envanter envanter(*kayit);
    std::vector<std::pair<Esya, int>> duyulan;
    Envanter::Abonelik a = envanter.dinle([&](Esya e, int m) { duyulan.emplace_back(e, m); });
    envanter.ekle(Esya::Beyin, 4);
    envanter.harcaYeterse(Esya::Beyin, 9); // refused: nothing changed, nothing heard
    envanter.harcaYeterse(Esya::Beyin, 1);
    envanter.yaz(Esya::Ipucu, 5);
    EXPECT_EQ(duyulan, (std::vector<std::pair<Esya, int>>{
                           {Esya::Beyin, 4}, {Esya::Beyin, 3}, {Esya::Ipucu, 5}}));

    // A batch lands without a word; tazele() tells every counter afterwards.
    duyulan.clear();
    Prefs::Batch toplu;
    Envanter::yaz(toplu, Esya::Kart, 2);
    ASSERT_TRUE(kayit->apply(toplu));
    EXPECT_TRUE(duyulan.empty());
    envanter.tazele();
    EXPECT_EQ(duyulan.size(), tumEsyalar.size());
    EXPECT_EQ(duyulan.back(), (std::pair<Esya, int>{Esya::Kart, 2}));

    // A moved subscription keeps listening; a released one hears nothing more.
    duyulan.clear();
    Envanter::Abonelik b = std::move(a);
    envanter.ekle(Esya::Anlam, 1);
    EXPECT_EQ(duyulan.size(), 1u);
    b.birak();
    envanter.ekle(Esya::Anlam, 1);
    EXPECT_EQ(duyulan.size(), 1u);
}

TEST(Envanter, AListenerMayLetGoWhileItHears) {
    auto kayit = Prefs::openInMemory();
    Envanter envanter(*kayit);
    int ilk = 0, ikinci = 0;
    Envanter::Abonelik b;
    Envanter::Abonelik a = envanter.dinle([&](Esya, int) {
        ++ilk;
        b.birak();
    });
    b = envanter.dinle([&](Esya, int) { ++ikinci; });
    envanter.ekle(Esya::Ipucu, 1);
    envanter.ekle(Esya::Ipucu, 1);
    EXPECT_EQ(ilk, 2);
    EXPECT_EQ(ikinci, 0);
}

} // namespace
} // namespace petek

// Password hashing cost, the verified-credential cache and the login throttles, each on its own
// with an explicit clock.
#include <gtest/gtest.h>

#include "auth/credential_cache.h"
#include "auth/password_hasher.h"
#include "auth/throttle.h"

namespace petek::server {
namespace {

// The check reads the parameters out of the encoded hash itself, since rfind(..., 0) == 0 tests a
// prefix. A change to what standard() yields therefore fails here even though hashing and
// verifying still agree with each other.
TEST(PasswordHasher, StandardCostIsOwaspsArgon2idMinimum) {
    ASSERT_TRUE(initSodium());
    const PasswordHasher hasher(PasswordCost::standard());
    const std::string hash = hasher.hash("gizli");
    // 19 MiB is 19456 KiB; two passes; one lane.
    EXPECT_EQ(hash.rfind("$argon2id$v=19$m=19456,t=2,p=1$", 0), 0u) << hash;
    EXPECT_TRUE(hasher.verify(hash, "gizli"));
    EXPECT_FALSE(hasher.verify(hash, "Gizli"));
    // verifyDummy must answer false even for the password that was just hashed.
    EXPECT_FALSE(hasher.verifyDummy("gizli"));
}

TEST(PasswordHasher, SaltedAndRobustAgainstBadStrings) {
    ASSERT_TRUE(initSodium());
    const PasswordHasher hasher(PasswordCost::testOnly());
    const std::string a = hasher.hash("aynı");
    const std::string b = hasher.hash("aynı");
    // The salt makes two hashes of one password differ, so hashes can't be compared as strings;
    // only verify() can match them.
    EXPECT_NE(a, b);
    EXPECT_TRUE(hasher.verify(a, "aynı"));
    EXPECT_TRUE(hasher.verify(b, "aynı"));
    // A hash made at another cost still verifies: the string carries its parameters.
    EXPECT_TRUE(PasswordHasher(PasswordCost::standard()).verify(a, "aynı"));
    // Malformed input must come back as a plain false: an empty string, junk, a bare prefix, and
    // 500 characters, far longer than a real hash.
    for (const std::string& bad :
         std::vector<std::string>{"", "x", "$argon2id$", std::string(500, '$')})
        EXPECT_FALSE(hasher.verify(bad, "aynı")) << bad;
}

TEST(CredentialCache, RemembersExactPairsForItsLifetime) {
    ASSERT_TRUE(initSodium());
    CredentialCache cache(std::chrono::minutes(5), 100);
    cache.remember("ali", "doğru", 1000);
    EXPECT_TRUE(cache.verified("ali", "doğru", 1000));
    // Five minutes are 300'000 ms, so an entry stored at 1000 still counts at 300'999 and is gone
    // at 301'000: the end is exclusive.
    EXPECT_TRUE(cache.verified("ali", "doğru", 1000 + 299'999));
    EXPECT_FALSE(cache.verified("ali", "doğru", 1000 + 300'000));
    EXPECT_FALSE(cache.verified("ali", "yanlış", 2000));
    EXPECT_FALSE(cache.verified("veli", "doğru", 2000));
    // The NUL between name and password keeps ("ab", "c") apart from ("a", "bc").
    cache.remember("ab", "c", 1000);
    EXPECT_FALSE(cache.verified("a", "bc", 1000));
    // A zero lifetime turns the cache off: even a lookup in the same millisecond misses.
    CredentialCache off(std::chrono::milliseconds(0), 100);
    off.remember("ali", "doğru", 1000);
    EXPECT_FALSE(off.verified("ali", "doğru", 1000));
}

TEST(CredentialCache, StaysWithinItsSize) {
    ASSERT_TRUE(initSodium());
    CredentialCache cache(std::chrono::minutes(5), 10);
    for (int i = 0; i < 1000; ++i)
        cache.remember("oyuncu" + std::to_string(i), "pw", 1000 + i);
    EXPECT_LE(cache.size(), 10u);
    EXPECT_TRUE(cache.verified("oyuncu999", "pw", 2000));
    // At 2000 the entry stored at 1000 is well within its five minutes, so only eviction for size
    // explains the miss.
    EXPECT_FALSE(cache.verified("oyuncu0", "pw", 2000));
    // Remembering one pair again and again must not fill the table or push the pair itself out.
    for (int i = 0; i < 1000; ++i)
        cache.remember("ayni", "pw", 3000 + i);
    EXPECT_LE(cache.size(), 10u);
    EXPECT_TRUE(cache.verified("ayni", "pw", 4000));
}

TEST(Throttle, RecordWaitsGrowThenLock) {
    const ThrottlePolicy p; // 5 free, 1 s doubling to 60 s, lock at 100 for 15 min
    const std::int64_t last = 1'000'000;
    // From the fifth failure the wait is 1 s * 2^(failures - 5): ten failures give 32 s, and
    // eleven would give 64 s but are capped at 60 s. With no failures the gate opens at time 0,
    // hence -last. The 250 row checks that the lock stays at 15 minutes.
    const struct {
        int failures;
        std::int64_t opensAfterMs;
    } cases[] = {
        {0, -last},   {1, 0},       {4, 0},       {5, 1000},          {6, 2000},          {7, 4000},
        {10, 32'000}, {11, 60'000}, {99, 60'000}, {100, 15 * 60'000}, {250, 15 * 60'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordOpensAt(p, c.failures, last) - last, c.opensAfterMs) << c.failures;
}

TEST(Throttle, AddressesSlowAfterTheirFreeFailuresAndAreForgotten) {
    ThrottlePolicy p;
    p.addressFreeFailures = 3;
    p.firstDelayMs = 100;
    p.maxDelayMs = 1000;
    p.addressForgetMs = 10'000;
    AddressThrottle t(p);
    std::int64_t now = 0;
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(t.allowed("10.0.0.1", now));
        t.recordFailure("10.0.0.1", now);
    }
    // Two failures cost nothing; the wait starts with the failure that reaches
    // addressFreeFailures.
    EXPECT_TRUE(t.allowed("10.0.0.1", now));
    t.recordFailure("10.0.0.1", now); // the third: 100 ms
    EXPECT_FALSE(t.allowed("10.0.0.1", now + 99));
    EXPECT_TRUE(t.allowed("10.0.0.1", now + 100));
    EXPECT_TRUE(t.allowed("10.0.0.2", now));
    t.recordFailure("10.0.0.1", now + 100); // the fourth: 200 ms
    EXPECT_FALSE(t.allowed("10.0.0.1", now + 299));
    EXPECT_TRUE(t.allowed("10.0.0.1", now + 300));
    // The last failure was at now + 100, so this is exactly addressForgetMs later. The size check
    // below shows that the entry is dropped, not merely allowed again.
    EXPECT_TRUE(t.allowed("10.0.0.1", now + 100 + 10'000));
    EXPECT_EQ(t.size(), 0u);
}

TEST(Throttle, AddressTableStaysBounded) {
    ThrottlePolicy p;
    p.maxAddresses = 50;
    AddressThrottle t(p);
    // The numbers run past 255 because the test needs only distinct strings, not valid addresses.
    for (int i = 0; i < 1000; ++i)
        t.recordFailure("192.0.2." + std::to_string(i), i);
    EXPECT_LE(t.size(), 50u);
}

TEST(Throttle, AddressKeys) {
    EXPECT_EQ(addressKey("192.0.2.7"), "192.0.2.7");
    // An IPv4-mapped IPv6 address is the same client as its plain IPv4 form, so both must share
    // one count.
    EXPECT_EQ(addressKey("::ffff:192.0.2.7"), "192.0.2.7");
    // IPv6 is cut to its first four groups, zero-padded, because a single client commonly holds a
    // whole /64 and could otherwise take a new address for each try.
    EXPECT_EQ(addressKey("2001:db8:1:2:aaaa::1"), "2001:0db8:0001:0002::/64");
    EXPECT_EQ(addressKey("2001:db8:1:2:bbbb::9"), addressKey("2001:db8:1:2:aaaa::1"));
    EXPECT_NE(addressKey("2001:db8:1:3::1"), addressKey("2001:db8:1:2::1"));
}

} // namespace
} // namespace petek::server

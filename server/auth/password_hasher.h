// Argon2id password hashes through libsodium, at OWASP's minimum cost unless a test asks for
// less, and the dummy hash that makes a login for an unknown name cost as much as a real one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace petek::server {

struct PasswordCost {
    std::uint64_t passes = 0;
    std::size_t memoryBytes = 0;

    // 19 MiB, 2 passes, one lane: OWASP's minimum for Argon2id.
    static PasswordCost standard();
    // The least libsodium accepts (8 KiB, 1 pass): for test suites and load tests that make
    // thousands of hashes. Never the default; the server logs a warning when given it.
    static PasswordCost testOnly();
};

class PasswordHasher {
public:
    // Makes the dummy hash at once, at the given cost.
    explicit PasswordHasher(PasswordCost cost);

    // The "$argon2id$v=19$m=...,t=...,p=1$salt$hash" string, or "" when the memory could not be
    // had (logged).
    std::string hash(std::string_view password) const;
    // False for a wrong password and for a string that is not an Argon2id hash.
    bool verify(std::string_view storedHash, std::string_view password) const;
    // The same work as verify() against a record, for a name that has none; always false.
    bool verifyDummy(std::string_view password) const;

    const PasswordCost& cost() const { return cost_; }

private:
    PasswordCost cost_;
    std::string dummy_;
};

// Must be called once before any other libsodium use; false when libsodium cannot start.
bool initSodium();

} // namespace petek::server

// The game record the server keeps for a player, and the rules every stored value obeys:
// user names, passwords, the counters and indices, the opened-card list, and the load reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace petek::server {

// The progress an update carries, in the order of the load reply.
struct GameRecord {
    std::int32_t hints = 0;
    std::int32_t diplomas = 0;
    std::int32_t brains = 0;
    std::int32_t meanings = 0;
    std::int32_t normalChapter = 0;
    std::int32_t reversePuzzle = 0;
    std::int32_t cozOgrenChapter = 0; // stored and returned, never read by the game
    std::int32_t englishPuzzle = 0;
    std::string openedCards; // "7,0,12,": each card number followed by a comma

    bool operator==(const GameRecord&) const = default;
};

enum class NameProblem { None, Length, Character };

// 3 to 32 characters; each a letter (ASCII, Turkish, the German umlauts and ß, the circumflexed
// vowels of Turkish loanwords), a digit, "_", "." or "-". The name is kept as sent: "Ali" and
// "ali" are two players.
NameProblem checkUserName(std::string_view name);
constexpr std::size_t kMinNameChars = 3;
constexpr std::size_t kMaxNameChars = 32;

enum class PasswordProblem { None, Empty, TooLong };

// Any text of 1 to kMaxPasswordBytes bytes (the form already made sure it is UTF-8). The upper
// bound keeps a single hash from being fed megabytes.
PasswordProblem checkPassword(std::string_view password);
constexpr std::size_t kMaxPasswordBytes = 256;

// A decimal integer within [min, max]: digits only, no sign, no leading zeros ("0" itself is
// fine), no spaces.
std::optional<std::int32_t> parseDecimal(std::string_view text, std::int32_t min, std::int32_t max);

// Card numbers 0 to 17 in decimal without leading zeros, each followed by ",", none repeated, at
// most 18 of them; the empty list is valid. Anything else (a ";" in particular, which would
// break the load reply) is refused.
bool validCardList(std::string_view cards);
constexpr int kCardCount = 18;

// The nine fields of a load reply joined by ";".
std::string formatLoadReply(const GameRecord& record);
// The reverse of formatLoadReply, for tests and the load generator; nothing when the text breaks
// any rule above.
std::optional<GameRecord> parseLoadReply(std::string_view text);

// The bounds of the eight integer fields, in the order of the load reply.
struct IntFieldRule {
    const char* formName; // the update's form field
    std::int32_t min;
    std::int32_t max;
    std::int32_t GameRecord::*member;
};
extern const IntFieldRule kIntFieldRules[8];

} // namespace petek::server

// The one table both stores keep, in the SQL each of them speaks; columns in the order of the
// load reply.
#pragma once

namespace petek::server::schema {

// The insert names just four columns, so a new row takes its progress and failure columns from
// these defaults. WITHOUT ROWID keeps the row inside the primary key's tree, which makes a lookup
// by name one search. IF NOT EXISTS leaves an existing table as it is.
inline constexpr const char* kSqlite = R"sql(
CREATE TABLE IF NOT EXISTS game_records (
    name TEXT PRIMARY KEY NOT NULL,
    password_hash TEXT NOT NULL,
    hints INTEGER NOT NULL DEFAULT 0,
    diplomas INTEGER NOT NULL DEFAULT 0,
    brains INTEGER NOT NULL DEFAULT 0,
    meanings INTEGER NOT NULL DEFAULT 0,
    normal_chapter INTEGER NOT NULL DEFAULT 0,
    reverse_puzzle INTEGER NOT NULL DEFAULT 0,
    coz_ogren_chapter INTEGER NOT NULL DEFAULT 0,
    english_puzzle INTEGER NOT NULL DEFAULT 0,
    opened_cards TEXT NOT NULL DEFAULT '',
    failed_logins INTEGER NOT NULL DEFAULT 0,
    last_failure_ms INTEGER NOT NULL DEFAULT 0,
    created_ms INTEGER NOT NULL,
    updated_ms INTEGER NOT NULL
) WITHOUT ROWID;
)sql";

// The millisecond columns need BIGINT here: a PostgreSQL INTEGER ends at 2,147,483,647, which is
// less than 25 days of milliseconds.
inline constexpr const char* kPostgres = R"sql(
CREATE TABLE IF NOT EXISTS game_records (
    name TEXT PRIMARY KEY,
    password_hash TEXT NOT NULL,
    hints INTEGER NOT NULL DEFAULT 0,
    diplomas INTEGER NOT NULL DEFAULT 0,
    brains INTEGER NOT NULL DEFAULT 0,
    meanings INTEGER NOT NULL DEFAULT 0,
    normal_chapter INTEGER NOT NULL DEFAULT 0,
    reverse_puzzle INTEGER NOT NULL DEFAULT 0,
    coz_ogren_chapter INTEGER NOT NULL DEFAULT 0,
    english_puzzle INTEGER NOT NULL DEFAULT 0,
    opened_cards TEXT NOT NULL DEFAULT '',
    failed_logins INTEGER NOT NULL DEFAULT 0,
    last_failure_ms BIGINT NOT NULL DEFAULT 0,
    created_ms BIGINT NOT NULL,
    updated_ms BIGINT NOT NULL
)
)sql";

// The statements, with numbered parameters that both SQLite and PostgreSQL read as $1, $2...
inline constexpr const char* kInsert =
    "INSERT INTO game_records (name, password_hash, created_ms, updated_ms) "
    "VALUES ($1, $2, $3, $3) ON CONFLICT (name) DO NOTHING";
// SqliteStore::fetch reads these by position: 0 to 2 the login fields, 3 to 10 the eight numbers,
// 11 the cards. A change of order must be made there too.
inline constexpr const char* kFetch =
    "SELECT password_hash, failed_logins, last_failure_ms, hints, diplomas, brains, meanings, "
    "normal_chapter, reverse_puzzle, coz_ogren_chapter, english_puzzle, opened_cards "
    "FROM game_records WHERE name = $1";
// $2 to $9 follow the order of the eight numbers in kFetch. last_failure_ms keeps its value.
inline constexpr const char* kUpdate =
    "UPDATE game_records SET hints = $2, diplomas = $3, brains = $4, meanings = $5, "
    "normal_chapter = $6, reverse_puzzle = $7, coz_ogren_chapter = $8, english_puzzle = $9, "
    "opened_cards = $10, failed_logins = 0, updated_ms = $11 WHERE name = $1";
// The database does the addition, so no caller has to read the count first. An unknown name
// returns no row.
inline constexpr const char* kRecordFailure =
    "UPDATE game_records SET failed_logins = failed_logins + 1, last_failure_ms = $2 "
    "WHERE name = $1 RETURNING failed_logins";
// A count already at zero matches no row, so that case looks the same as an unknown name.
inline constexpr const char* kClearFailures =
    "UPDATE game_records SET failed_logins = 0 WHERE name = $1 AND failed_logins <> 0";

} // namespace petek::server::schema

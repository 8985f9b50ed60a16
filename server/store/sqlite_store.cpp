// SQLite behind RecordStore: one file in WAL mode with synchronous=FULL, so an answered update
// survives a crash of the process and of the machine. SQLite lets one connection write at a
// time; a single writer thread takes every waiting write into one transaction (group commit),
// so a thousand updates cost a handful of syncs rather than a thousand. Reads run on a small
// pool of connections of their own, which WAL lets proceed while the writer commits.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/log.h"
#include "store/record_store.h"
#include "store/schema.h"

namespace petek::server {

namespace {

// How long SQLite keeps retrying a locked database before a call gives up with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 5000;
// A batch this large is already one sync per few milliseconds of work; a larger one only holds
// its first caller longer.
constexpr std::size_t kMaxBatch = 512;

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Owns one prepared statement. Finalizing a null handle does nothing, so a Statement whose prepare
// failed can be destroyed like the others.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
    // Bound by name so that a parameter used twice ($3 in the insert) is one value.
    void bind(const char* name, std::string_view text) {
        // The view need not end in a zero byte, so its length is passed along. SQLITE_TRANSIENT
        // makes SQLite copy the text before the call returns.
        sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, name), text.data(),
                          static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(const char* name, std::int64_t value) {
        sqlite3_bind_int64(stmt, sqlite3_bind_parameter_index(stmt, name), value);
    }
    // sqlite3_reset makes the statement ready to run again but keeps its bound values; the second
    // call drops those, so no name or hash stays behind for the next use.
    void reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// One SQLite handle and the statements prepared on it. It is opened with SQLITE_OPEN_NOMUTEX, so
// SQLite does no locking of its own and two threads must not use it at once: the writer thread has
// one to itself, and a reading one belongs to whoever took its Reader from the pool.
class Connection {
public:
    ~Connection() {
        // Statements are finalized before the handle closes; sqlite3_close_v2 would otherwise keep
        // the connection alive until the last of them is gone.
        statements_.clear();
        if (db_) sqlite3_close_v2(db_);
    }

    bool open(const std::string& path, std::string& error) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // SQLite normally hands back a handle even when opening fails, and it carries the
            // message. The destructor closes it.
            error = db_ ? sqlite3_errmsg(db_) : "out of memory";
            return false;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // WAL mode is remembered in the file, but synchronous belongs to the connection and has to
        // be set on each one.
        return exec("PRAGMA journal_mode=WAL", error) && exec("PRAGMA synchronous=FULL", error);
    }

    bool exec(const char* sql, std::string& error) {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            error = msg ? msg : sqlite3_errmsg(db_);
            sqlite3_free(msg);
            return false;
        }
        return true;
    }

    // Returns a pointer that the connection owns, or null with the reason in error. The vector
    // holds unique_ptrs, so its growth does not move statements handed out earlier.
    Statement* prepare(const char* sql, std::string& error) {
        auto s = std::make_unique<Statement>();
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s->stmt, nullptr) !=
            SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return nullptr;
        }
        statements_.push_back(std::move(s));
        return statements_.back().get();
    }

    const char* message() const { return sqlite3_errmsg(db_); }
    int changes() const { return sqlite3_changes(db_); }

private:
    sqlite3* db_ = nullptr;
    std::vector<std::unique_ptr<Statement>> statements_;
};

// A connection that only reads, with its statement.
struct Reader {
    Connection conn;
    Statement* fetch = nullptr;
};

// Writes and reads take separate paths. A write is queued as a Job, run by writer_ inside a
// transaction, and its caller sleeps on a future until the result is known. A fetch runs on the
// calling thread with a Reader borrowed from the pool, so it does not wait for the write queue.
class SqliteStore final : public RecordStore {
public:
    // The writer finishes what is already queued before it ends, and the join keeps the connection
    // and the statements alive until then. If open() failed early there is no thread to join.
    ~SqliteStore() override {
        {
            std::lock_guard lock(writeMutex_);
            stopping_ = true;
        }
        writeReady_.notify_all();
        if (writer_.joinable()) writer_.join();
        if (lockFd_ >= 0) ::close(lockFd_);
    }

    bool open(const std::string& path, const StoreOptions& options, std::string& error) {
        path_ = path;
        // One process owns the file: a second server on it would be a second writer, and the
        // group commit here only knows of its own.
        lockFd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd_ < 0) {
            error = "cannot open " + path + ": " + std::strerror(errno);
            return false;
        }
        // LOCK_NB makes a second server fail at once instead of waiting. The kernel drops the lock
        // when the process ends, so a crash leaves no stale lock behind.
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            error = path + " is in use by another record server";
            return false;
        }
        // The writer goes first because the table must exist before a reader can prepare kFetch.
        if (!writerConn_.open(path, error) || !writerConn_.exec(schema::kSqlite, error))
            return false;
        insert_ = writerConn_.prepare(schema::kInsert, error);
        update_ = writerConn_.prepare(schema::kUpdate, error);
        recordFailure_ = writerConn_.prepare(schema::kRecordFailure, error);
        clearFailures_ = writerConn_.prepare(schema::kClearFailures, error);
        if (!insert_ || !update_ || !recordFailure_ || !clearFailures_) return false;
        // At least one reader, even for a setting of 0 or less: with an empty pool takeReader()
        // would wait forever.
        const int readers = std::max(1, options.connections);
        for (int i = 0; i < readers; ++i) {
            auto r = std::make_unique<Reader>();
            if (!r->conn.open(path, error)) return false;
            r->fetch = r->conn.prepare(schema::kFetch, error);
            if (!r->fetch) return false;
            freeReaders_.push_back(r.get());
            readers_.push_back(std::move(r));
        }
        // Started last, so a failed open() leaves no thread running, and the writer finds its
        // connection and statements complete.
        writer_ = std::thread([this] { writeLoop(); });
        return true;
    }

    StoreStatus create(std::string_view name, std::string_view passwordHash) override {
        // The time is taken when the caller asks, not when the batch runs, and a second run of the
        // job uses the same value. Capturing by reference works because write() does not return
        // before the job is done.
        return write([&, now = nowMs()]() {
            insert_->bind("$1", name);
            insert_->bind("$2", passwordHash);
            insert_->bind("$3", now);
            const int rc = sqlite3_step(insert_->stmt);
            const int changed = writerConn_.changes();
            insert_->reset();
            if (rc != SQLITE_DONE) return failed("insert");
            // On a conflict the insert still ends in SQLITE_DONE but changes no row, which is how
            // a taken name shows.
            return changed == 1 ? StoreStatus::Ok : StoreStatus::NameTaken;
        });
    }

    StoreStatus fetch(std::string_view name, Account& out) override {
        Reader* r = takeReader();
        Statement& s = *r->fetch;
        s.bind("$1", name);
        StoreStatus status;
        const int rc = sqlite3_step(s.stmt);
        if (rc == SQLITE_ROW) {
            auto text = [&](int col) {
                // The text is asked for before its size, so that sqlite3_column_bytes counts the
                // converted UTF-8 form. A null pointer comes with size 0 and becomes an empty
                // string.
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, col));
                return std::string(p ? p : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, col)));
            };
            auto int32 = [&](int col) {
                return static_cast<std::int32_t>(sqlite3_column_int64(s.stmt, col));
            };
            out.passwordHash = text(0);
            out.failedLogins = int32(1);
            out.lastFailureMs = sqlite3_column_int64(s.stmt, 2);
            // Rule k reads column 3 + k: k = 0 reads column 3 (hints) and k = 7 column 10
            // (english_puzzle). The order of kIntFieldRules has to match kFetch.
            for (int k = 0; k < 8; ++k)
                out.record.*kIntFieldRules[k].member = int32(3 + k);
            out.record.openedCards = text(11);
            status = StoreStatus::Ok;
        } else if (rc == SQLITE_DONE) {
            status = StoreStatus::NotFound;
        } else {
            logError(std::string("sqlite fetch: ") + r->conn.message());
            status = StoreStatus::Failed;
        }
        // Reset before the reader goes back: an unfinished SELECT would hold its old snapshot open
        // and keep WAL checkpoints from completing. The texts were copied above, since their
        // pointers end here.
        s.reset();
        giveBack(r);
        return status;
    }

    StoreStatus update(std::string_view name, const GameRecord& record) override {
        return write([&, now = nowMs()]() {
            // Entry k belongs to kIntFieldRules[k], so k = 0 binds $2 and k = 7 binds $9, in the
            // order kUpdate lists the columns.
            static const char* const kParams[8] = {"$2", "$3", "$4", "$5", "$6", "$7", "$8", "$9"};
            update_->bind("$1", name);
            for (int k = 0; k < 8; ++k)
                update_->bind(kParams[k], std::int64_t{record.*kIntFieldRules[k].member});
            update_->bind("$10", record.openedCards);
            update_->bind("$11", now);
            const int rc = sqlite3_step(update_->stmt);
            const int changed = writerConn_.changes();
            update_->reset();
            if (rc != SQLITE_DONE) return failed("update");
            // SQLite counts a matched row even if its values stay the same, so zero changes means
            // that no such name exists.
            return changed == 1 ? StoreStatus::Ok : StoreStatus::NotFound;
        });
    }

    StoreStatus recordFailure(std::string_view name, std::int64_t now,
                              std::int32_t& failures) override {
        return write([&]() {
            recordFailure_->bind("$1", name);
            recordFailure_->bind("$2", now);
            int rc = sqlite3_step(recordFailure_->stmt);
            StoreStatus status = StoreStatus::NotFound;
            // RETURNING gives the new count as a row, and a second step brings the statement to
            // SQLITE_DONE. An unknown name reaches SQLITE_DONE on the first step and stays
            // NotFound.
            if (rc == SQLITE_ROW) {
                failures = static_cast<std::int32_t>(sqlite3_column_int64(recordFailure_->stmt, 0));
                status = StoreStatus::Ok;
                rc = sqlite3_step(recordFailure_->stmt);
            }
            recordFailure_->reset();
            if (rc != SQLITE_DONE) return failed("failure count");
            return status;
        });
    }

    StoreStatus clearFailures(std::string_view name) override {
        return write([&]() {
            clearFailures_->bind("$1", name);
            const int rc = sqlite3_step(clearFailures_->stmt);
            clearFailures_->reset();
            // An unknown name is Ok here as well, since the statement simply changes nothing.
            return rc == SQLITE_DONE ? StoreStatus::Ok : failed("failure reset");
        });
    }

    std::string describe() const override { return "SQLite file " + path_; }

private:
    // A Job lives on the stack of the thread that waits in write(); the queue and the batch hold
    // plain pointers to it.
    struct Job {
        std::function<StoreStatus()> run;
        std::promise<StoreStatus> done;
    };

    // Called from inside jobs, on the writer thread, because it reads the writer connection's last
    // message. The Failed it returns makes runBatch() roll back.
    StoreStatus failed(const char* what) {
        logError(std::string("sqlite ") + what + ": " + writerConn_.message());
        return StoreStatus::Failed;
    }

    // Runs the job on the writer thread inside a batch and waits until the batch is committed.
    StoreStatus write(std::function<StoreStatus()> run) {
        Job job{std::move(run), {}};
        auto result = job.done.get_future();
        {
            std::lock_guard lock(writeMutex_);
            // Refused here, because a job queued after the writer has gone would never be
            // answered.
            if (stopping_) return StoreStatus::Failed;
            queue_.push_back(&job);
        }
        writeReady_.notify_one();
        return result.get();
    }

    void writeLoop() {
        std::vector<Job*> batch;
        for (;;) {
            {
                std::unique_lock lock(writeMutex_);
                writeReady_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                // An empty queue after the wait means stopping_ is set. While jobs remain the loop
                // goes on, even during shutdown.
                if (queue_.empty()) return;
                // With 600 jobs waiting, this takes 512 and leaves 88 for the next round. The lock
                // is released before the batch runs, so callers can queue up meanwhile and form
                // the next batch.
                while (!queue_.empty() && batch.size() < kMaxBatch) {
                    batch.push_back(queue_.front());
                    queue_.pop_front();
                }
            }
            runBatch(batch);
            batch.clear();
        }
    }

    void runBatch(const std::vector<Job*>& batch) {
        std::string error;
        std::vector<StoreStatus> results(batch.size(), StoreStatus::Failed);
        // IMMEDIATE takes the write lock at the start, so a busy database shows up here and not
        // halfway through the jobs.
        bool ok = writerConn_.exec("BEGIN IMMEDIATE", error);
        for (std::size_t i = 0; ok && i < batch.size(); ++i) {
            results[i] = batch[i]->run();
            // NotFound and NameTaken are ordinary answers and let the batch go on; Failed ends it.
            ok = results[i] != StoreStatus::Failed;
        }
        if (ok) ok = writerConn_.exec("COMMIT", error);
        if (!ok) {
            writerConn_.exec("ROLLBACK", error);
            // One job that cannot be done must not take the others down with it: each goes
            // again in a transaction of its own.
            if (batch.size() > 1) {
                // If the second of three jobs fails, the first one's work is rolled back too, then
                // each of the three runs alone and gets its own answer. A job may therefore run
                // twice and must give a correct result the second time. A batch of one does not
                // come back here, so the recursion is one level deep.
                for (Job* job : batch)
                    runBatch({job});
                return;
            }
            if (!error.empty()) logError("sqlite commit: " + error);
            results.assign(batch.size(), StoreStatus::Failed);
        }
        // Callers are released after the COMMIT, so an Ok means the data is already in the
        // database.
        for (std::size_t i = 0; i < batch.size(); ++i)
            batch[i]->done.set_value(results[i]);
    }

    // Blocks while the whole pool is out. The caller must return the reader with giveBack().
    Reader* takeReader() {
        std::unique_lock lock(readMutex_);
        readerFree_.wait(lock, [&] { return !freeReaders_.empty(); });
        Reader* r = freeReaders_.back();
        freeReaders_.pop_back();
        return r;
    }

    void giveBack(Reader* r) {
        {
            std::lock_guard lock(readMutex_);
            freeReaders_.push_back(r);
        }
        readerFree_.notify_one();
    }

    std::string path_;
    int lockFd_ = -1;
    Connection writerConn_;
    // These four point into writerConn_, which owns them; once the thread runs, they are used from
    // its jobs.
    Statement* insert_ = nullptr;
    Statement* update_ = nullptr;
    Statement* recordFailure_ = nullptr;
    Statement* clearFailures_ = nullptr;

    // Guards queue_ and stopping_.
    std::mutex writeMutex_;
    std::condition_variable writeReady_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::thread writer_;

    // Guards freeReaders_. readers_ owns the readers and does not change after open().
    std::mutex readMutex_;
    std::condition_variable readerFree_;
    std::vector<std::unique_ptr<Reader>> readers_;
    std::vector<Reader*> freeReaders_;
};

} // namespace

std::unique_ptr<RecordStore> openSqliteStore(const std::string& path, const StoreOptions& options,
                                             std::string& error) {
    auto store = std::make_unique<SqliteStore>();
    if (!store->open(path, options, error)) return nullptr;
    return store;
}

std::unique_ptr<RecordStore> openRecordStore(const std::string& url, const StoreOptions& options,
                                             std::string& error) {
    if (url.rfind("sqlite:", 0) == 0) {
        // 7 is the length of "sqlite:", so "sqlite:a.db" opens a.db.
        const std::string path = url.substr(7);
        if (path.empty()) {
            error = "sqlite: needs a file path (sqlite:records.sqlite3)";
            return nullptr;
        }
        return openSqliteStore(path, options, error);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return openPostgresStore(url, options, error);
    error = "unknown database URL: give sqlite:PATH or a postgresql:// connection string";
    return nullptr;
}

} // namespace petek::server

#pragma once
// The persistent key-value store for the player's records: integers and strings under string
// keys, kept in an SQLite file (table `preferences`, one readable row per key). A file that is
// not a store of this shape is refused with an error, never replaced or repaired.
//
// Every write is committed before it returns, unless the file cannot take it (a full disk, a
// read-only file or folder, a lock that another program holds for longer than the lock wait).
// Then the change is kept in memory: reads return it, and the next write, Flush() or the end
// of the store tries again, with every kept change in one transaction. Nothing a run earned is
// lost while the program runs, and the failure is told once, naming the file.
//
// A Batch makes several writes one transaction, so that a crash or a kill leaves the file with
// either all of them or none.
//
// A store opened with commitOnThread hands each commit to a thread of its own, so that the
// caller does not wait for the disk: the write returns while the commit runs, and the next call
// into the store (or WaitForCommit, Flush, the end of the store) first waits for it and takes
// in how it ended, telling a failure exactly as a write that waited would have. A read made
// while the commit runs is answered from what the commit found in the file under its lock.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Vintrel::Host {

// A stored value as it is in the file; values that a person put there with another type
// (a real, a blob) come back as their text.
using PreferenceValue = std::variant<std::int64_t, std::string>;

struct PreferenceEntry {
    std::string key;
    PreferenceValue value;
};

// Told about one thing, in one line that names the file.
using PreferenceProblemHandler = std::function<void(std::string_view message)>;

struct PreferenceStoreOptions {
    // A value that a read could not use, or that a write of another type replaced (it names
    // the key). Standard error when empty.
    PreferenceProblemHandler onProblem;
    // The file stopped taking writes or answering reads; changes are kept in memory from now
    // on. Told once, and again only after the file has worked in between. Standard error when
    // empty.
    PreferenceProblemHandler onUnavailable;
    // The changes kept in memory have reached the file.
    PreferenceProblemHandler onWrittenAgain;
    // How long a read or write waits for another program's lock before it gives up.
    std::chrono::milliseconds lockWait{2000};
    // Commits run on a thread of the store's own (see above). For a short run that writes a
    // record or two and goes on: the frame does not wait for the disk's syncs.
    bool commitOnThread = false;
};

class PreferenceStore {
    // One row as the file holds it: the SQLite type and the value in that type.
    struct Row {
        int type = 0;
        std::int64_t integer = 0;
        std::string text;  // text, or the text form of a real or a blob
    };
    // Keyed by the key; nullopt stands for a deleted or absent key.
    using Rows = std::map<std::string, std::optional<Row>, std::less<>>;

public:
    // Opens the store, creating the file and its table when there is none. Throws
    // PlatformError naming the file when it cannot be opened, is locked by another program for
    // longer than the lock wait, is not an SQLite database, is damaged, or holds a preferences
    // table of another shape.
    explicit PreferenceStore(std::filesystem::path file, PreferenceProblemHandler onProblem = {});
    PreferenceStore(std::filesystem::path file, PreferenceStoreOptions options);
    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;
    // Tries a last time to write what is kept in memory.
    ~PreferenceStore();

    // The stored integer, or `defaultValue` when the key is absent. A value that is not an
    // integer, or lies outside 32 bits, also gives the default and is reported; the row stays
    // until a write of that key replaces it (which is reported too).
    int GetInt(std::string_view key, int defaultValue);
    // The stored string, or `defaultValue` when the key is absent. A value that is not text
    // also gives the default and is reported.
    std::string GetString(std::string_view key, std::string_view defaultValue);
    bool HasKey(std::string_view key);

    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    // Removing an absent key does nothing.
    void DeleteKey(std::string_view key);

    std::optional<PreferenceValue> GetValue(std::string_view key);
    // Every entry, ordered by key.
    std::vector<PreferenceEntry> Entries();

    // Writes what is kept in memory; true when nothing is left unwritten.
    bool Flush();
    // Waits for a commit running on the store's thread and takes in how it ended (a failure
    // is told as at a write); true when nothing is left unwritten. Nothing to do otherwise.
    bool WaitForCommit();
    // Whether changes are waiting in memory for the file to take them (a running commit is
    // waited for).
    bool HasUnwrittenChanges() const;
    // Why the file is not usable at the moment (one line naming it); empty when it is. A
    // running commit's outcome is in it after WaitForCommit.
    const std::string& failure() const { return failure_; }

    const std::filesystem::path& File() const { return file_; }

    // Writes made while a Batch lives are committed together when the outermost one ends. A
    // Batch left by an exception takes its writes back, so that half of them never lands.
    class Batch {
    public:
        explicit Batch(PreferenceStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PreferenceStore& store_;
        Rows before_;  // what was waiting in memory when the batch began
        int exceptions_;
    };

private:
    // Steps `list` (every key and value of the table) to its end, into `rows`; returns the
    // last step's result: SQLITE_DONE when every row was read.
    static int ListRows(sqlite3_stmt* list, Rows& rows);
    // A commit on the store's thread: what it found in the file under its lock, and how it
    // ended. The worker writes `snapshot` before it sets snapshotReady, and `failure` and
    // `error` before it sets done.
    struct RunningCommit {
        std::thread worker;
        std::mutex mutex;
        std::condition_variable changed;
        bool snapshotReady = false;
        bool done = false;
        Rows snapshot;
        std::optional<std::string> failure;
        std::exception_ptr error;

        void WaitUntilDone();
    };
    // Holds the running commit, and waits for its thread before the store it works on is
    // moved: it is the store's first member, so a move starts with it.
    struct CommitSlot {
        std::unique_ptr<RunningCommit> running;
        CommitSlot() = default;
        CommitSlot(CommitSlot&& other) noexcept;
        CommitSlot& operator=(CommitSlot&& other) noexcept;
        ~CommitSlot();
    };

    struct CloseDatabase {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

    // Refuses a file that is not a store; notes a file with no table yet (tableMissing_).
    void CheckShape();
    void PrepareTableStatements();
    // While the table is missing: SQLITE_ROW when it is there now (made by another program, of
    // the right shape; the store then reads it as usual), SQLITE_DONE when it is still missing,
    // else the error (with `problem` set when the table has the wrong shape).
    int AdoptTable(std::string& problem);
    Statement Prepare(const char* sql, std::string_view onFailure = "cannot prepare a query");
    [[noreturn]] void Fail(std::string_view what) const;
    void Report(std::string_view message) const;
    std::string Reason(int rc) const;
    void Unavailable(std::string_view what, std::string_view reason);

    std::optional<Row> Read(std::string_view key);
    void Write(std::string_view key, std::optional<Row> row);
    // Commits what is kept in memory: at once, or on the store's thread.
    void Commit();
    bool WritePending();
    // One transaction writing every kept change, rolled back when it fails: nullopt when it
    // committed, else why not. `beforeCommit` runs inside it, after the writes. Touches only
    // the connection and its statements, so that it can run on the store's thread.
    std::optional<std::string> WriteTransaction(const std::function<void()>& beforeCommit);
    // Takes in how a transaction of the kept changes ended; true when it committed.
    bool TakeOutcome(const std::optional<std::string>& failure);
    void StartCommit();
    // Waits for the running commit, if any, and takes in how it ended.
    bool Settle();

    CommitSlot commitSlot_;
    std::filesystem::path file_;
    PreferenceStoreOptions options_;
    // Declared before the statements: they are finalized before the database closes.
    std::unique_ptr<sqlite3, CloseDatabase> db_;
    Statement select_;
    Statement upsert_;
    Statement delete_;
    Statement list_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement findTable_;
    // A new file has no table until the first write makes it; select_, upsert_, delete_ and
    // list_ are prepared once it is there.
    bool tableMissing_ = false;
    // Changes not yet in the file, and the last value seen of every key (read back when the
    // file stops answering).
    Rows pending_;
    Rows known_;
    int batchDepth_ = 0;
    std::string failure_;
};

}  // namespace Vintrel::Host

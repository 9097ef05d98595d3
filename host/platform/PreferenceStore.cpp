#include "host/platform/PreferenceStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>

#include "host/platform/PlatformError.h"

namespace Vintrel::Host {
namespace {

// The value column has no declared type, so each row keeps the type it was written with and
// `select * from preferences` shows plain integers and plain text.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences ("
    "key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

constexpr std::string_view kInvalid = "is not a valid preference store";

std::string Quoted(std::string_view key) {
    return "'" + std::string(key) + "'";
}

int Length(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        throw PlatformError("preference store: a key or value of " + std::to_string(text.size()) +
                            " bytes is too long");
    }
    return static_cast<int>(text.size());
}

// Resets a statement when the scope ends, so the next use starts clean even after a throw.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), Length(text), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

const char* TypeName(int sqliteType) {
    switch (sqliteType) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_FLOAT:
            return "a real number";
        case SQLITE_TEXT:
            return "text";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "null";
    }
}

bool IsLocked(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// "2 s", "0.05 s"
std::string Seconds(std::chrono::milliseconds wait) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g s", static_cast<double>(wait.count()) / 1000.0);
    return buffer;
}

}  // namespace

void PreferenceStore::CloseDatabase::operator()(sqlite3* db) const {
    sqlite3_close(db);
}
void PreferenceStore::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

PreferenceStore::PreferenceStore(std::filesystem::path file, PreferenceProblemHandler onProblem)
    : PreferenceStore(std::move(file), PreferenceStoreOptions{.onProblem = std::move(onProblem)}) {}

PreferenceStore::PreferenceStore(std::filesystem::path file, PreferenceStoreOptions options)
    : file_(std::move(file)), options_(std::move(options)) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);  // even a failed open hands back a handle that must be closed
    if (rc != SQLITE_OK)
        Fail("cannot be opened");
    sqlite3_extended_result_codes(db_.get(), 1);
    // A tool and the game may touch the file at the same time; wait for the other's write.
    sqlite3_busy_timeout(db_.get(), static_cast<int>(options_.lockWait.count()));
    CheckShape();
    if (tableMissing_) {
        findTable_ =
            Prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'preferences'");
    } else {
        PrepareTableStatements();
    }
    // IMMEDIATE takes the write lock at once, so a busy file is found before any change.
    begin_ = Prepare("BEGIN IMMEDIATE");
    commit_ = Prepare("COMMIT");
    rollback_ = Prepare("ROLLBACK");
    Entries();  // learns every value, for the case that the file stops answering later
}

void PreferenceStore::PrepareTableStatements() {
    select_ = Prepare("SELECT value FROM preferences WHERE key = ?1");
    upsert_ = Prepare(
        "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    delete_ = Prepare("DELETE FROM preferences WHERE key = ?1");
    list_ = Prepare("SELECT key, value FROM preferences ORDER BY key");
}

int PreferenceStore::AdoptTable(std::string& problem) {
    ResetOnExit reset{findTable_.get()};
    const int rc = sqlite3_step(findTable_.get());
    if (rc != SQLITE_ROW)
        return rc;
    // Another program (the prefs tool, another copy of the game) made it: it must be of the
    // shape this store reads before anything is read from or written to it.
    try {
        CheckShape();
        PrepareTableStatements();
    } catch (const PlatformError& e) {
        const std::string prefix = "preference store " + file_.string() + ": ";
        problem = std::string(e.what());
        if (problem.starts_with(prefix))
            problem.erase(0, prefix.size());
        return SQLITE_ERROR;
    }
    tableMissing_ = false;
    return SQLITE_ROW;
}

PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;

PreferenceStore::~PreferenceStore() {
    if (commitSlot_.running || (db_ && !pending_.empty())) {
        // What the handlers tell may already be gone (a banner, a log): the last word goes to
        // standard error.
        options_.onProblem = nullptr;
        options_.onUnavailable = nullptr;
        options_.onWrittenAgain = nullptr;
        try {
            Settle();
        } catch (...) {  // NOLINT(bugprone-empty-catch): the changes stay kept, tried below
        }
    }
    if (db_ && !pending_.empty()) {
        try {
            if (!WritePending()) {
                std::fprintf(stderr,
                             "vintrel: preference store %s: the changes kept in memory are lost "
                             "(the file still cannot take them)\n",
                             file_.c_str());
            }
        } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor has no one to tell
        }
    }
}

PreferenceStore::Batch::Batch(PreferenceStore& store)
    : store_(store), before_(store.pending_), exceptions_(std::uncaught_exceptions()) {
    ++store_.batchDepth_;
}

PreferenceStore::Batch::~Batch() {
    try {
        store_.Settle();  // a commit from before the batch may still be running
    } catch (...) {       // NOLINT(bugprone-empty-catch): its changes stay kept in memory
    }
    if (std::uncaught_exceptions() > exceptions_)
        store_.pending_ = std::move(before_);
    if (--store_.batchDepth_ == 0) {
        try {
            store_.Commit();
        } catch (...) {  // NOLINT(bugprone-empty-catch): the changes stay kept in memory
        }
    }
}

std::string PreferenceStore::Reason(int rc) const {
    if (IsLocked(rc))
        return "it is locked by another program (waited " + Seconds(options_.lockWait) + ")";
    return sqlite3_errstr(rc);
}

void PreferenceStore::Fail(std::string_view what) const {
    std::string message = "preference store " + file_.string() + ": ";
    const int rc = db_ ? sqlite3_extended_errcode(db_.get()) : SQLITE_OK;
    if (IsLocked(rc)) {
        // Not "invalid": the file is fine, another program just holds it.
        message += Reason(rc) + "; close that program and try again";
    } else {
        message += what;
        if (rc != SQLITE_OK) {
            message += ": ";
            message += sqlite3_errmsg(db_.get());
        }
    }
    throw PlatformError(message);
}

void PreferenceStore::Report(std::string_view message) const {
    if (options_.onProblem) {
        options_.onProblem(message);
    } else {
        std::fprintf(stderr, "vintrel: %.*s\n", static_cast<int>(message.size()), message.data());
    }
}

void PreferenceStore::Unavailable(std::string_view what, std::string_view reason) {
    const bool first = failure_.empty();
    failure_ = "preference store " + file_.string() + ": " + std::string(what) + ": " +
               std::string(reason);
    if (!first)
        return;
    if (options_.onUnavailable) {
        options_.onUnavailable(failure_);
    } else {
        std::fprintf(stderr, "vintrel: %s\n", failure_.c_str());
    }
}

PreferenceStore::Statement PreferenceStore::Prepare(const char* sql, std::string_view onFailure) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
        SQLITE_OK) {
        Fail(onFailure);
    }
    return Statement(raw);
}

void PreferenceStore::CheckShape() {
    // Reading the schema is the first read of the file: a file that is not a database, or a
    // damaged one, fails here, before anything could be written to it.
    int otherObjects = 0;
    bool hasTable = false;
    {
        Statement schema = Prepare("SELECT type, name FROM sqlite_schema", kInvalid);
        int rc;
        while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
            const std::string type = ColumnText(schema.get(), 0);
            const std::string name = ColumnText(schema.get(), 1);
            if (type == "table" && name == "preferences") {
                hasTable = true;
            } else if (name.rfind("sqlite_autoindex_preferences", 0) != 0) {
                ++otherObjects;
            }
        }
        if (rc != SQLITE_DONE)
            Fail(kInvalid);
    }
    {
        Statement check = Prepare("PRAGMA quick_check", kInvalid);
        if (sqlite3_step(check.get()) != SQLITE_ROW)
            Fail(kInvalid);
        const std::string verdict = ColumnText(check.get(), 0);
        if (verdict != "ok")
            Fail("is damaged (" + verdict + ")");
    }
    if (!hasTable) {
        if (otherObjects > 0) {
            Fail("is an SQLite database of something else (it has no preferences table)");
        }
        // A new or empty file: the table is made by the first write, in its transaction, so
        // that opening writes nothing and a new store costs one commit, not two.
        tableMissing_ = true;
        return;
    }
    Statement columns = Prepare("PRAGMA table_info(preferences)", kInvalid);
    std::string found;
    bool keyIsPrimary = false;
    int count = 0;
    while (sqlite3_step(columns.get()) == SQLITE_ROW) {
        const std::string name = ColumnText(columns.get(), 1);
        found += (count++ ? ", " : "") + name;
        if (name == "key" && sqlite3_column_int(columns.get(), 5) == 1)
            keyIsPrimary = true;
    }
    if (found != "key, value" || !keyIsPrimary) {
        Fail("table preferences has columns (" + found + "); expected (key PRIMARY KEY, value)");
    }
}

std::optional<PreferenceStore::Row> PreferenceStore::Read(std::string_view key) {
    if (const auto it = pending_.find(key); it != pending_.end())
        return it->second;
    if (RunningCommit* commit = commitSlot_.running.get()) {
        bool fromSnapshot = false;
        {
            std::unique_lock lock(commit->mutex);
            commit->changed.wait(lock, [commit] { return commit->snapshotReady || commit->done; });
            fromSnapshot = !commit->done;
        }
        if (fromSnapshot) {
            // The commit holds the write lock: the file holds what it found there.
            const auto it = commit->snapshot.find(key);
            if (it == commit->snapshot.end()) {
                if (const auto k = known_.find(key); k != known_.end())
                    k->second.reset();
                return std::nullopt;
            }
            known_.insert_or_assign(std::string(key), it->second);
            return it->second;
        }
        Settle();  // it has ended: the file is read as usual
    }
    if (tableMissing_) {
        std::string problem;
        if (const int rc = AdoptTable(problem); rc == SQLITE_DONE) {
            if (const auto it = known_.find(key); it != known_.end())
                it->second.reset();
            return std::nullopt;  // no table yet, so no key either
        } else if (rc != SQLITE_ROW) {
            Unavailable("cannot read " + Quoted(key), problem.empty() ? Reason(rc) : problem);
            const auto it = known_.find(key);
            return it == known_.end() ? std::nullopt : it->second;
        }
    }
    ResetOnExit reset{select_.get()};
    BindText(select_.get(), 1, key);
    const int rc = sqlite3_step(select_.get());
    if (rc == SQLITE_DONE) {
        if (const auto it = known_.find(key); it != known_.end())
            it->second.reset();
        return std::nullopt;
    }
    if (rc != SQLITE_ROW) {
        // The last value seen stands in; the one before any change of ours is all we know.
        Unavailable("cannot read " + Quoted(key), Reason(rc));
        const auto it = known_.find(key);
        return it == known_.end() ? std::nullopt : it->second;
    }
    if (!failure_.empty() && pending_.empty())
        failure_.clear();  // the file answers again, and nothing waits to be written
    Row row;
    row.type = sqlite3_column_type(select_.get(), 0);
    if (row.type == SQLITE_INTEGER)
        row.integer = sqlite3_column_int64(select_.get(), 0);
    else
        row.text = ColumnText(select_.get(), 0);
    known_.insert_or_assign(std::string(key), row);
    return row;
}

std::optional<PreferenceValue> PreferenceStore::GetValue(std::string_view key) {
    const std::optional<Row> row = Read(key);
    if (!row)
        return std::nullopt;
    if (row->type == SQLITE_INTEGER)
        return PreferenceValue(row->integer);
    return PreferenceValue(row->text);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
    const std::optional<Row> row = Read(key);
    if (!row)
        return defaultValue;
    if (row->type == SQLITE_INTEGER) {
        if (row->integer >= INT_MIN && row->integer <= INT_MAX)
            return static_cast<int>(row->integer);
        Report("preference store " + file_.string() + ": key " + Quoted(key) + " holds " +
               std::to_string(row->integer) + ", outside 32 bits; using the default " +
               std::to_string(defaultValue));
        return defaultValue;
    }
    Report("preference store " + file_.string() + ": key " + Quoted(key) + " holds " +
           TypeName(row->type) + ", not an integer; using the default " +
           std::to_string(defaultValue));
    return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    const std::optional<Row> row = Read(key);
    if (!row)
        return std::string(defaultValue);
    if (row->type == SQLITE_TEXT)
        return row->text;
    Report("preference store " + file_.string() + ": key " + Quoted(key) + " holds " +
           TypeName(row->type) + ", not text; using the default \"" + std::string(defaultValue) +
           "\"");
    return std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) {
    return Read(key).has_value();
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    // A row that reads could not use is replaced, and said so: it was there for a reason.
    if (const std::optional<Row> old = Read(key)) {
        if (old->type != SQLITE_INTEGER || old->integer < INT_MIN || old->integer > INT_MAX) {
            Report("preference store " + file_.string() + ": key " + Quoted(key) + " held " +
                   (old->type == SQLITE_INTEGER
                        ? std::to_string(old->integer) + ", outside 32 bits"
                        : std::string(TypeName(old->type)) + ", not an integer") +
                   "; replaced by " + std::to_string(value));
        }
    }
    Write(key, Row{SQLITE_INTEGER, value, {}});
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (const std::optional<Row> old = Read(key); old && old->type != SQLITE_TEXT) {
        Report("preference store " + file_.string() + ": key " + Quoted(key) + " held " +
               TypeName(old->type) + ", not text; replaced by \"" + std::string(value) + "\"");
    }
    Length(value);
    Write(key, Row{SQLITE_TEXT, 0, std::string(value)});
}

void PreferenceStore::DeleteKey(std::string_view key) {
    Write(key, std::nullopt);
}

void PreferenceStore::Write(std::string_view key, std::optional<Row> row) {
    Settle();
    Length(key);
    pending_.insert_or_assign(std::string(key), std::move(row));
    if (batchDepth_ == 0)
        Commit();
}

bool PreferenceStore::Flush() {
    Settle();
    return WritePending();
}

bool PreferenceStore::WritePending() {
    if (pending_.empty())
        return true;
    return TakeOutcome(WriteTransaction(nullptr));
}

std::optional<std::string> PreferenceStore::WriteTransaction(
    const std::function<void()>& beforeCommit) {
    // Each statement is reset before a failure rolls the transaction back.
    const auto run = [](sqlite3_stmt* statement) {
        ResetOnExit reset{statement};
        return sqlite3_step(statement);
    };
    const auto fail = [&](int rc) -> std::optional<std::string> {
        std::string reason = Reason(rc);  // before the rollback replaces the message
        if (!sqlite3_get_autocommit(db_.get()))
            run(rollback_.get());
        return reason;
    };
    if (const int rc = run(begin_.get()); rc != SQLITE_DONE)
        return fail(rc);
    if (tableMissing_) {
        // The write lock is held: nobody can make the table between this look and the commit.
        std::string problem;
        if (const int rc = AdoptTable(problem); rc == SQLITE_DONE) {
            char* error = nullptr;
            const int created = sqlite3_exec(db_.get(), kCreateTable, nullptr, nullptr, &error);
            sqlite3_free(error);
            if (created != SQLITE_OK)
                return fail(created);
            try {
                PrepareTableStatements();
            } catch (const PlatformError&) {
                return fail(sqlite3_extended_errcode(db_.get()));
            }
        } else if (rc != SQLITE_ROW) {
            if (!problem.empty()) {
                run(rollback_.get());
                return problem;
            }
            return fail(rc);
        }
    }
    for (const auto& [key, row] : pending_) {
        sqlite3_stmt* statement = row ? upsert_.get() : delete_.get();
        BindText(statement, 1, key);
        if (row && row->type == SQLITE_INTEGER)
            sqlite3_bind_int64(statement, 2, row->integer);
        else if (row)
            BindText(statement, 2, row->text);
        if (const int rc = run(statement); rc != SQLITE_DONE)
            return fail(rc);
    }
    if (beforeCommit)
        beforeCommit();
    if (const int rc = run(commit_.get()); rc != SQLITE_DONE)
        return fail(rc);
    return std::nullopt;
}

bool PreferenceStore::TakeOutcome(const std::optional<std::string>& failure) {
    if (failure) {
        const std::size_t n = pending_.size();
        Unavailable("cannot write " + std::to_string(n) + (n == 1 ? " change" : " changes") +
                        " (kept in memory to write later)",
                    *failure);
        return false;
    }
    tableMissing_ = false;  // made by this commit, if it was not there before
    for (auto& [key, row] : pending_)
        known_.insert_or_assign(key, std::move(row));
    pending_.clear();
    if (!failure_.empty()) {
        failure_.clear();
        if (options_.onWrittenAgain) {
            options_.onWrittenAgain("preference store " + file_.string() +
                                    ": the changes kept in memory are written");
        }
    }
    return true;
}

void PreferenceStore::Commit() {
    if (options_.commitOnThread && !pending_.empty())
        StartCommit();
    else
        WritePending();
}

void PreferenceStore::StartCommit() {
    auto running = std::make_unique<RunningCommit>();
    RunningCommit* commit = running.get();
    const auto work = [this, commit] {
        std::optional<std::string> failure;
        std::exception_ptr error;
        try {
            failure = WriteTransaction([this, commit] {
                // The write lock is held until the commit ends: what the table holds now is
                // what any read of the file would find meanwhile.
                Rows rows;
                ResetOnExit reset{list_.get()};
                if (ListRows(list_.get(), rows) != SQLITE_DONE)
                    return;  // reads wait for the commit instead
                const std::lock_guard lock(commit->mutex);
                commit->snapshot = std::move(rows);
                commit->snapshotReady = true;
                commit->changed.notify_all();
            });
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(commit->mutex);
        commit->failure = std::move(failure);
        commit->error = error;
        commit->done = true;
        commit->changed.notify_all();
    };
    try {
        running->worker = std::thread(work);
    } catch (const std::system_error&) {
        WritePending();  // no thread to be had: the commit is made here
        return;
    }
    commitSlot_.running = std::move(running);
}

void PreferenceStore::RunningCommit::WaitUntilDone() {
    if (worker.joinable())
        worker.join();
}

PreferenceStore::CommitSlot::CommitSlot(CommitSlot&& other) noexcept {
    if (other.running)
        other.running->WaitUntilDone();
    running = std::move(other.running);
}

PreferenceStore::CommitSlot& PreferenceStore::CommitSlot::operator=(CommitSlot&& other) noexcept {
    if (running)
        running->WaitUntilDone();
    if (other.running)
        other.running->WaitUntilDone();
    running = std::move(other.running);
    return *this;
}

PreferenceStore::CommitSlot::~CommitSlot() {
    if (running)
        running->WaitUntilDone();
}

bool PreferenceStore::Settle() {
    if (!commitSlot_.running)
        return true;
    const std::unique_ptr<RunningCommit> commit = std::move(commitSlot_.running);
    commit->WaitUntilDone();
    if (commit->error)
        std::rethrow_exception(commit->error);
    return TakeOutcome(commit->failure);
}

bool PreferenceStore::WaitForCommit() {
    Settle();
    return pending_.empty();
}

bool PreferenceStore::HasUnwrittenChanges() const {
    if (RunningCommit* commit = commitSlot_.running.get()) {
        std::unique_lock lock(commit->mutex);
        commit->changed.wait(lock, [commit] { return commit->done; });
        return commit->failure || commit->error;
    }
    return !pending_.empty();
}

int PreferenceStore::ListRows(sqlite3_stmt* list, Rows& rows) {
    int step;
    while ((step = sqlite3_step(list)) == SQLITE_ROW) {
        Row row;
        row.type = sqlite3_column_type(list, 1);
        if (row.type == SQLITE_INTEGER)
            row.integer = sqlite3_column_int64(list, 1);
        else
            row.text = ColumnText(list, 1);
        rows.insert_or_assign(ColumnText(list, 0), std::move(row));
    }
    return step;
}

std::vector<PreferenceEntry> PreferenceStore::Entries() {
    Settle();
    Rows rows;
    std::string problem;
    if (const int rc = tableMissing_ ? AdoptTable(problem) : SQLITE_ROW; rc == SQLITE_DONE) {
        known_.clear();  // no table yet: nothing stored
    } else if (rc != SQLITE_ROW) {
        Unavailable("cannot list its entries", problem.empty() ? Reason(rc) : problem);
        rows = known_;
    } else {
        ResetOnExit reset{list_.get()};
        if (const int step = ListRows(list_.get(), rows); step == SQLITE_DONE) {
            known_ = rows;
        } else {
            Unavailable("cannot list its entries", Reason(step));
            rows = known_;
        }
    }
    for (const auto& [key, row] : pending_)
        rows.insert_or_assign(key, row);
    std::vector<PreferenceEntry> entries;
    for (auto& [key, row] : rows) {
        if (!row)
            continue;
        entries.push_back({key, row->type == SQLITE_INTEGER
                                    ? PreferenceValue(row->integer)
                                    : PreferenceValue(std::move(row->text))});
    }
    return entries;
}

}  // namespace Vintrel::Host

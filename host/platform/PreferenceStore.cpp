#include "host/platform/PreferenceStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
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

PreferenceValue ColumnValue(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_INTEGER) {
        return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    }
    return ColumnText(statement, column);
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

}  // namespace

void PreferenceStore::CloseDatabase::operator()(sqlite3* db) const {
    sqlite3_close(db);
}
void PreferenceStore::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

PreferenceStore::PreferenceStore(std::filesystem::path file, PreferenceProblemHandler onProblem)
    : file_(std::move(file)), onProblem_(std::move(onProblem)) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);  // even a failed open hands back a handle that must be closed
    if (rc != SQLITE_OK)
        Fail("cannot be opened");
    sqlite3_extended_result_codes(db_.get(), 1);
    // A tool and the game may touch the file at the same time; wait for the other's write.
    sqlite3_busy_timeout(db_.get(), 2000);
    CheckShape();
    select_ = Prepare("SELECT value FROM preferences WHERE key = ?1");
    upsert_ = Prepare(
        "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    delete_ = Prepare("DELETE FROM preferences WHERE key = ?1");
    list_ = Prepare("SELECT key, value FROM preferences ORDER BY key");
}

PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;
PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::Fail(std::string_view what) const {
    std::string message = "preference store " + file_.string() + ": " + std::string(what);
    if (db_ && sqlite3_errcode(db_.get()) != SQLITE_OK) {
        message += ": ";
        message += sqlite3_errmsg(db_.get());
    }
    throw PlatformError(message);
}

void PreferenceStore::Report(std::string_view message) const {
    if (onProblem_) {
        onProblem_(message);
    } else {
        std::fprintf(stderr, "vintrel: %.*s\n", static_cast<int>(message.size()), message.data());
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
        char* error = nullptr;
        if (sqlite3_exec(db_.get(), kCreateTable, nullptr, nullptr, &error) != SQLITE_OK) {
            sqlite3_free(error);
            Fail("cannot create the preferences table");
        }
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

std::optional<PreferenceValue> PreferenceStore::GetValue(std::string_view key) {
    ResetOnExit reset{select_.get()};
    BindText(select_.get(), 1, key);
    const int rc = sqlite3_step(select_.get());
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        Fail("cannot read " + Quoted(key));
    return ColumnValue(select_.get(), 0);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
    ResetOnExit reset{select_.get()};
    BindText(select_.get(), 1, key);
    const int rc = sqlite3_step(select_.get());
    if (rc == SQLITE_DONE)
        return defaultValue;
    if (rc != SQLITE_ROW)
        Fail("cannot read " + Quoted(key));
    const int type = sqlite3_column_type(select_.get(), 0);
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(select_.get(), 0);
        if (value >= INT_MIN && value <= INT_MAX)
            return static_cast<int>(value);
        Report("preference store " + file_.string() + ": key " + Quoted(key) + " holds " +
               std::to_string(value) + ", outside 32 bits; using the default " +
               std::to_string(defaultValue));
        return defaultValue;
    }
    Report("preference store " + file_.string() + ": key " + Quoted(key) + " holds " +
           TypeName(type) + ", not an integer; using the default " + std::to_string(defaultValue));
    return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    ResetOnExit reset{select_.get()};
    BindText(select_.get(), 1, key);
    const int rc = sqlite3_step(select_.get());
    if (rc == SQLITE_DONE)
        return std::string(defaultValue);
    if (rc != SQLITE_ROW)
        Fail("cannot read " + Quoted(key));
    const int type = sqlite3_column_type(select_.get(), 0);
    if (type == SQLITE_TEXT)
        return ColumnText(select_.get(), 0);
    Report("preference store " + file_.string() + ": key " + Quoted(key) + " holds " +
           TypeName(type) + ", not text; using the default \"" + std::string(defaultValue) + "\"");
    return std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) {
    return GetValue(key).has_value();
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    ResetOnExit reset{upsert_.get()};
    BindText(upsert_.get(), 1, key);
    sqlite3_bind_int64(upsert_.get(), 2, value);
    if (sqlite3_step(upsert_.get()) != SQLITE_DONE)
        Fail("cannot store " + Quoted(key));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    ResetOnExit reset{upsert_.get()};
    BindText(upsert_.get(), 1, key);
    BindText(upsert_.get(), 2, value);
    if (sqlite3_step(upsert_.get()) != SQLITE_DONE)
        Fail("cannot store " + Quoted(key));
}

void PreferenceStore::DeleteKey(std::string_view key) {
    ResetOnExit reset{delete_.get()};
    BindText(delete_.get(), 1, key);
    if (sqlite3_step(delete_.get()) != SQLITE_DONE)
        Fail("cannot delete " + Quoted(key));
}

std::vector<PreferenceEntry> PreferenceStore::Entries() {
    ResetOnExit reset{list_.get()};
    std::vector<PreferenceEntry> entries;
    int rc;
    while ((rc = sqlite3_step(list_.get())) == SQLITE_ROW) {
        entries.push_back({ColumnText(list_.get(), 0), ColumnValue(list_.get(), 1)});
    }
    if (rc != SQLITE_DONE)
        Fail("cannot list its entries");
    return entries;
}

}  // namespace Vintrel::Host

#pragma once
// The persistent key-value store for the player's records: integers and strings under string
// keys, kept in an SQLite file (table `preferences`, one readable row per key). Every write
// is committed before it returns. A file that is not a store of this shape is refused with an
// error, never replaced or repaired.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// Told about a value that a read could not use (it names the key and the file).
using PreferenceProblemHandler = std::function<void(std::string_view message)>;

class PreferenceStore {
public:
    // Opens the store, creating the file and its table when there is none. Throws
    // PlatformError naming the file when it cannot be opened, is not an SQLite database, is
    // damaged, or holds a preferences table of another shape. Problems with single values go
    // to `onProblem` (standard error when it is empty).
    explicit PreferenceStore(std::filesystem::path file, PreferenceProblemHandler onProblem = {});
    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;
    ~PreferenceStore();

    // The stored integer, or `defaultValue` when the key is absent. A value that is not an
    // integer, or lies outside 32 bits, also gives the default and is reported; the row stays.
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

    const std::filesystem::path& File() const { return file_; }

private:
    struct CloseDatabase {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

    void CheckShape();
    Statement Prepare(const char* sql, std::string_view onFailure = "cannot prepare a query");
    [[noreturn]] void Fail(std::string_view what) const;
    void Report(std::string_view message) const;

    std::filesystem::path file_;
    PreferenceProblemHandler onProblem_;
    // Declared before the statements: they are finalized before the database closes.
    std::unique_ptr<sqlite3, CloseDatabase> db_;
    Statement select_;
    Statement upsert_;
    Statement delete_;
    Statement list_;
};

}  // namespace Vintrel::Host

/*
 * Drives PreferenceStore on real SQLite files and compares what the store answers, what a separate
 * connection finds on disk, and which messages the handlers received. Failures come from outside
 * the store: FullDisk makes writes fail while it lives, OtherProgram holds a lock through a second
 * connection, and Exec changes the file directly. OnDisk tells a committed value from one that is
 * merely kept in memory. The order in which scopes end matters, because the end of a store is
 * itself a last chance to write.
 */
#include "host/platform/PreferenceStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <vector>

#include "host/platform/Files.h"
#include "host/platform/PlatformError.h"
#include "tests/host/platform/TempDir.h"
#include "tests/support/FullDisk.h"

namespace Vintrel::Host {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Runs SQL on the file directly, as a person with the sqlite3 tool would.
void Exec(const std::filesystem::path& file, const std::string& sql) {
    // An ASSERT here returns from Exec alone, so a calling test records the failure but runs on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, and the connection is closed before
    // rc is checked, so a failed statement leaves no open handle or lock on the file.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    PreferenceStore Open() {
        // The handler captures the fixture, not the store, so it stays valid when a store is
        // returned or moved. Stores have to end before the fixture does, as locals of a test do.
        return PreferenceStore(file, [this](std::string_view m) { problems.emplace_back(m); });
    }

    Testing::TempDir dir;
    // Must be declared after dir: members are initialized in declaration order, and this path is
    // built from dir.
    std::filesystem::path file = dir / "prefs.sqlite3";
    // Shared by the stores that Open makes in one test, so a count covers them together.
    std::vector<std::string> problems;
};

TEST_F(PreferenceStoreTest, AbsentKeysGiveTheirDefaults) {
    PreferenceStore store = Open();
    EXPECT_FALSE(store.HasKey("player_rank"));
    EXPECT_EQ(store.GetInt("player_rank", 57), 57);
    EXPECT_EQ(store.GetString("player_name", "you"), "you");
    EXPECT_EQ(store.GetValue("player_rank"), std::nullopt);
    EXPECT_THAT(store.Entries(), IsEmpty());
    EXPECT_THAT(problems, IsEmpty());
}

TEST_F(PreferenceStoreTest, ValuesOutliveTheStoreAndAreVisibleToOtherConnectionsAtOnce) {
    PreferenceStore writer = Open();
    // Opened before anything is written, so it has to find both the table and the values that the
    // writer adds later.
    PreferenceStore reader = Open();
    writer.SetInt("player_currency", 125);
    writer.SetInt("completed_level_index", -3);
    writer.SetInt("highscore", INT_MAX);
    writer.SetString("player_name", "Ada \"the\" runner");
    // Committed before the call returned: a second connection sees it without any flush.
    EXPECT_EQ(reader.GetInt("player_currency", 0), 125);

    writer.SetInt("player_currency", 100);  // overwrite
    writer.SetString("player_rank", "x");
    // Text replaced by an integer is the one write here that reports a problem; replacing 125 by
    // 100 above keeps the type and stays silent, and so does deleting a key that was not set.
    writer.SetInt("player_rank", 40);  // a later write may change the type, and says so
    writer.DeleteKey("highscore");
    writer.DeleteKey("never_set");

    PreferenceStore reopened = Open();
    EXPECT_EQ(reopened.GetInt("player_currency", 0), 100);
    EXPECT_EQ(reopened.GetInt("completed_level_index", 0), -3);
    EXPECT_EQ(reopened.GetInt("player_rank", 0), 40);
    EXPECT_FALSE(reopened.HasKey("highscore"));
    EXPECT_EQ(reopened.GetString("player_name", "you"), "Ada \"the\" runner");
    const auto entries = reopened.Entries();
    // Five keys were written and highscore was deleted, which leaves four. The indexes below rely
    // on Entries being ordered by key.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].key, "completed_level_index");
    EXPECT_EQ(entries[1].key, "player_currency");
    EXPECT_EQ(entries[2].key, "player_name");
    EXPECT_EQ(entries[2].value, PreferenceValue(std::string("Ada \"the\" runner")));
    EXPECT_EQ(entries[3].value, PreferenceValue(std::int64_t{40}));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], AllOf(HasSubstr(file.string()), HasSubstr("'player_rank' held text"),
                                   HasSubstr("replaced by 40")));
}

TEST_F(PreferenceStoreTest, KeysAndValuesAreDataNotSql) {
    PreferenceStore store = Open();
    const std::string hostile = "k'); DROP TABLE preferences; --";
    // The explicit length keeps the NUL and the b; built from the literal alone, the string would
    // end after the a.
    const std::string withNul("a\0b", 3);
    store.SetString(hostile, hostile);
    store.SetString(withNul, withNul);
    store.SetString("", "empty key");
    EXPECT_EQ(store.GetString(hostile, ""), hostile);
    EXPECT_EQ(store.GetString(withNul, ""), withNul);
    EXPECT_FALSE(store.HasKey("a"));  // the NUL does not cut the key short
    EXPECT_EQ(store.GetString("", ""), "empty key");
    EXPECT_EQ(store.Entries().size(), 3u);
}

TEST_F(PreferenceStoreTest, AnUnusableIntegerGivesTheDefaultAndIsReportedWithoutTouchingTheRow) {
    {
        PreferenceStore store = Open();
        // This write creates the table that Exec inserts into, and the inner scope closes the
        // store first.
        store.SetString("player_rank", "first");
    }
    // The values lie just where an int gives out: 5000000000 is above 2147483647, -2147483649 is
    // one below the smallest 32-bit integer, and 2.5 is not an integer at all. SQLite stores each
    // with its own type, so the rows are accepted and the store has to judge them on reading.
    Exec(file,
         "INSERT INTO preferences VALUES ('player_score', 5000000000), ('highscore', 2.5), "
         "('player_currency', -2147483649)");
    PreferenceStore store = Open();
    EXPECT_EQ(store.GetInt("player_rank", 7), 7);
    EXPECT_EQ(store.GetInt("player_score", 0), 0);
    EXPECT_EQ(store.GetInt("highscore", 1), 1);
    EXPECT_EQ(store.GetInt("player_currency", 3), 3);
    EXPECT_EQ(store.GetString("player_score", "none"), "none");  // an integer is not text
    // Five unusable reads give five reports in the order of the calls; player_score appears twice,
    // once as too large an integer and once as not text.
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_THAT(problems[0], AllOf(HasSubstr(file.string()), HasSubstr("'player_rank'"),
                                   HasSubstr("holds text")));
    EXPECT_THAT(problems[1], AllOf(HasSubstr("'player_score'"), HasSubstr("outside 32 bits")));
    EXPECT_THAT(problems[2], AllOf(HasSubstr("'highscore'"), HasSubstr("a real number")));
    EXPECT_THAT(problems[3], HasSubstr("-2147483649"));
    EXPECT_THAT(problems[4], AllOf(HasSubstr("'player_score'"), HasSubstr("not text")));
    // GetValue hands back what the row holds, with its type and full 64 bits, so it shows that the
    // failed reads changed nothing.
    EXPECT_EQ(store.GetValue("player_rank"), PreferenceValue(std::string("first")));
    EXPECT_EQ(store.GetValue("player_score"), PreferenceValue(std::int64_t{5000000000}));

    // The game's next write of such a key replaces the row, and says what it replaced.
    problems.clear();
    store.SetInt("player_score", 12);
    store.SetInt("highscore", 30);
    store.SetString("player_currency", "many");
    // A temporary second store confirms the committed value. Reading 12 is no problem, so the
    // count below still covers just the three writes.
    EXPECT_EQ(Open().GetInt("player_score", 0), 12);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_THAT(
        problems[0],
        AllOf(HasSubstr("'player_score' held 5000000000, outside 32 bits; replaced by 12")));
    EXPECT_THAT(problems[1], HasSubstr("'highscore' held a real number, not an integer; replaced"));
    EXPECT_THAT(problems[2], HasSubstr("'player_currency' held an integer, not text; replaced"));
}

TEST_F(PreferenceStoreTest, AFileThatIsNotAStoreIsRefusedAndLeftAsItWas) {
    // A real store cut short after its first page: the header is valid, the rest is gone.
    std::string truncated;
    // The temporary store ends with this statement, so its table exists and its connection is
    // closed before Exec adds the rows.
    Open().SetInt("key0", 0);
    Exec(file,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
         "INSERT INTO preferences SELECT 'key' || i, printf('%050d', i) FROM n");
    // 400 rows of 50 digits are at least 20000 bytes, far more than one page of 4096. Keeping 4196
    // bytes therefore leaves the first page and a scrap of the second.
    truncated = ReadFile(file).substr(0, 4096 + 100);

    // Each make builds its file from nothing, since the loop removes the previous one. The reasons
    // differ on purpose: a file that is no database, a damaged one, and valid databases whose
    // table is wrong or absent must be told apart in the message.
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"garbage",
         [&] {
             WriteFileAtomically(file, std::string_view("not a database at all, "
                                                        "just some text in a file"));
         },
         "file is not a database"},
        {"truncated", [&] { WriteFileAtomically(file, truncated); },
         "is not a valid preference store: database disk image is malformed"},
        {"wrong shape",
         [&] { Exec(file, "CREATE TABLE preferences (name TEXT, number INTEGER, extra)"); },
         "table preferences has columns (name, number, extra)"},
        {"no primary key", [&] { Exec(file, "CREATE TABLE preferences (key TEXT, value)"); },
         "expected (key PRIMARY KEY, value)"},
        {"another database", [&] { Exec(file, "CREATE TABLE scores (who, points)"); },
         "no preferences table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        c.make();
        // Taken after make and compared byte for byte after the refusal, so even a changed header
        // would show. The journal check covers a write that was begun and then abandoned.
        const std::string before = ReadFile(file);
        try {
            Open();
            ADD_FAILURE() << "opened";
        } catch (const PlatformError& e) {
            EXPECT_THAT(e.what(), AllOf(HasSubstr("preference store " + file.string() + ": "),
                                        HasSubstr(c.reason)));
        }
        EXPECT_EQ(ReadFile(file), before);
        EXPECT_FALSE(FileExists(file.string() + "-journal"));
    }
}

// Another program with the file open: holds a write lock (as the sqlite3 tool does inside a
// transaction), or a lock that keeps readers out too.
class OtherProgram {
public:
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor. The SQL passed as begin decides which lock is held.
    OtherProgram(const std::filesystem::path& file, const char* begin) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, begin, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherProgram() { sqlite3_close(db_); }  // an open transaction is rolled back
    // Ends the transaction, and with it the lock, while the connection stays open; the destructor
    // then has nothing to roll back.
    void Release() { EXPECT_EQ(sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr), 0); }

private:
    sqlite3* db_ = nullptr;
};

// What a fresh connection finds in the file, key by key ("absent" for none).
std::string OnDisk(const std::filesystem::path& file, const std::string& key) {
    // Opened read-only, so looking at the file can neither create it nor change it.
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* query = nullptr;
    std::string value = "absent";
    // A new store has no table until its first write: no key is stored in it either.
    if (sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &query,
                           nullptr) != SQLITE_OK) {
        // Any other error becomes part of the returned text, so a comparison fails with the reason
        // in view instead of passing as absent.
        if (std::string(sqlite3_errmsg(db)) != "no such table: preferences")
            value = std::string("error: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return value;
    }
    // The length -1 means up to the first NUL, so a key containing one cannot be looked up here.
    sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    // SQLite converts the column to text, which is why tests expect "125" for the integer 125. The
    // text is copied into value before sqlite3_finalize, which invalidates the pointer.
    if (const int rc = sqlite3_step(query); rc == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    else if (rc != SQLITE_DONE)
        value = std::string("error: ") + sqlite3_errmsg(db);
    sqlite3_finalize(query);
    sqlite3_close(db);
    return value;
}

// Adds the two handlers for a file that cannot be written and for one that can be written again,
// and records their messages apart from problems.
class UnavailableStoreTest : public PreferenceStoreTest {
protected:
    // 50 ms keeps the tests that run into a lock short and shows up in their messages as "waited
    // 0.05 s". With commitOnThread false a write has succeeded or failed by the time the call
    // returns.
    PreferenceStore OpenWithHandlers(
        std::chrono::milliseconds lockWait = std::chrono::milliseconds(50),
        bool commitOnThread = false) {
        PreferenceStoreOptions o;
        o.commitOnThread = commitOnThread;
        o.onProblem = [this](std::string_view m) { problems.emplace_back(m); };
        o.onUnavailable = [this](std::string_view m) { unavailable.emplace_back(m); };
        o.onWrittenAgain = [this](std::string_view m) { writtenAgain.emplace_back(m); };
        o.lockWait = lockWait;
        return PreferenceStore(file, std::move(o));
    }

    std::vector<std::string> unavailable;
    std::vector<std::string> writtenAgain;
};

TEST_F(UnavailableStoreTest, WritesTheFileCannotTakeAreKeptToldOnceAndWrittenAtTheNextChance) {
    PreferenceStore store = OpenWithHandlers();
    store.SetInt("player_currency", 100);
    {
        // The value 100 is committed before the disk fills up, so OnDisk can show that the failed
        // write of 125 left the old value in place.
        Vintrel::Testing::FullDisk full;
        store.SetInt("player_currency", 125);
        store.SetInt("completed_level_number", 2);
        store.DeleteKey("highscore");
        EXPECT_EQ(store.GetInt("player_currency", 0), 125) << "kept in memory, read back";
        EXPECT_EQ(store.GetInt("completed_level_number", 1), 2);
        EXPECT_TRUE(store.HasUnwrittenChanges());
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(OnDisk(file, "player_currency"), "100");
        EXPECT_EQ(OnDisk(file, "completed_level_number"), "absent");
    }
    // Three changes and a Flush failed in the scope above, yet they make one outage and one
    // message.
    ASSERT_EQ(unavailable.size(), 1u) << "told once, not at every write";
    EXPECT_THAT(unavailable[0], AllOf(HasSubstr("preference store " + file.string() + ": "),
                                      HasSubstr("cannot write"), HasSubstr("kept in memory")));
    EXPECT_THAT(store.failure(), HasSubstr(file.string()));
    const auto entries = store.Entries();
    // Entries includes the kept changes. completed_level_number sorts before player_currency, so
    // index 1 holds 125 while the file still says 100.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].value, PreferenceValue(std::int64_t{125}));

    store.SetInt("player_rank", 40);  // the next write takes everything kept with it
    EXPECT_FALSE(store.HasUnwrittenChanges());
    EXPECT_TRUE(store.failure().empty());
    EXPECT_EQ(OnDisk(file, "player_currency"), "125");
    EXPECT_EQ(OnDisk(file, "completed_level_number"), "2");
    EXPECT_EQ(OnDisk(file, "player_rank"), "40");
    // The return of the file is also told once, by the write that succeeded, however many kept
    // changes went with it.
    EXPECT_EQ(writtenAgain.size(), 1u);
    EXPECT_THAT(problems, IsEmpty());
}

TEST_F(UnavailableStoreTest, TheLastChanceIsTheEndOfTheStore) {
    {
        // An optional lets the test end the store at a chosen moment, here while the other program
        // still holds the lock.
        std::optional<PreferenceStore> store = OpenWithHandlers();
        OtherProgram writer(file, "BEGIN IMMEDIATE");
        store->SetInt("player_currency", 7);
        ::testing::internal::CaptureStderr();
        // The destructor tries the kept change a last time, finds the file locked and gives the
        // change up. It says so on standard error, so the capture has to be running by now.
        store.reset();
        EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                    AllOf(HasSubstr(file.string()), HasSubstr("kept in memory are lost")))
            << "said at the end, where the handlers may be gone";
    }
    EXPECT_EQ(OnDisk(file, "player_currency"), "absent") << "the file was still locked";
    {
        // The reverse case: full ends before store does, so the last attempt in the destructor
        // finds room and 8 reaches the file.
        PreferenceStore store = OpenWithHandlers();
        {
            Vintrel::Testing::FullDisk full;
            store.SetInt("player_currency", 8);
        }
    }
    EXPECT_EQ(OnDisk(file, "player_currency"), "8");
}

TEST_F(UnavailableStoreTest, ALockOfAnotherProgramIsWaitedForABoundedTimeThenCalledLocked) {
    PreferenceStore store = OpenWithHandlers();
    {
        OtherProgram writer(file, "BEGIN IMMEDIATE");
        // BEGIN IMMEDIATE holds the write lock, so this call waits its 50 ms, then keeps the
        // change and reports the lock instead of throwing.
        store.SetInt("player_currency", 25);
        EXPECT_EQ(store.GetInt("player_currency", 0), 25);
        ASSERT_EQ(unavailable.size(), 1u);
        EXPECT_THAT(unavailable[0], AllOf(HasSubstr(file.string()),
                                          HasSubstr("locked by another program (waited 0.05 s)")));
        writer.Release();
        // Once the lock is released nothing has to be set again: Flush writes the kept change.
        // That success also ends the first outage, so the next one is reported anew.
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_EQ(OnDisk(file, "player_currency"), "25");

    // Opening while another program keeps everyone out says "locked", not "not a store".
    OtherProgram holder(file, "BEGIN EXCLUSIVE");
    try {
        // Opening differs from writing: there is no store yet that could keep anything, so a lock
        // that outlasts the wait is thrown as an error.
        OpenWithHandlers();
        ADD_FAILURE() << "opened";
    } catch (const PlatformError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr(file.string()),
                                    HasSubstr("locked by another program (waited 0.05 s)")));
        EXPECT_THAT(e.what(), Not(HasSubstr("not a valid")));
    }
    // A store already open reads what it last saw.
    EXPECT_EQ(store.GetInt("player_currency", 0), 25);
    EXPECT_EQ(unavailable.size(), 2u) << "the store worked in between, so this is new";
}

TEST_F(UnavailableStoreTest, ABatchReachesTheFileAsOneTransactionOrNotAtAll) {
    PreferenceStore store = OpenWithHandlers();
    {
        // Writes inside a batch are visible to this store at once but stay out of the file until
        // the outermost batch ends. The end of the nested batch commits nothing, which the absent
        // key after it shows.
        PreferenceStore::Batch records(store);
        store.SetInt("completed_level_number", 2);
        {
            PreferenceStore::Batch nested(store);
            store.SetInt("completed_level_index", 1);
        }
        EXPECT_EQ(OnDisk(file, "completed_level_index"), "absent") << "the outer batch is open";
        store.SetInt("player_currency", 25);
        EXPECT_EQ(store.GetInt("completed_level_number", 1), 2);
        EXPECT_EQ(OnDisk(file, "completed_level_number"), "absent");
    }
    EXPECT_EQ(OnDisk(file, "completed_level_number"), "2");
    EXPECT_EQ(OnDisk(file, "completed_level_index"), "1");
    EXPECT_EQ(OnDisk(file, "player_currency"), "25");

    // A batch left by an exception takes back its own writes and keeps the ones from before.
    {
        Vintrel::Testing::FullDisk full;
        // Leaves a change waiting in memory from before the next batch, so that the test can tell
        // it from the batch's own write.
        store.SetInt("player_rank", 3);
    }
    try {
        // The exception destroys records while the stack unwinds, and the batch then takes back
        // the 3 it had set for completed_level_number. The file keeps 2, while player_rank, kept
        // from before, still arrives as 3.
        PreferenceStore::Batch records(store);
        store.SetInt("completed_level_number", 3);
        throw std::runtime_error("the popup is missing");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(OnDisk(file, "completed_level_number"), "2");
    EXPECT_EQ(OnDisk(file, "player_rank"), "3");
}

// The game and the prefs tool open the same new file, each before the other has written.
TEST_F(UnavailableStoreTest, ANewFileGetsItsTableWithTheFirstWriteWhoeverMakesIt) {
    // Both orders are run because either program may be the one that creates the table. The two
    // stores are locals of the loop body, so they are closed before the next round removes the
    // file.
    for (const bool gameWritesFirst : {true, false}) {
        SCOPED_TRACE(gameWritesFirst ? "the game writes first" : "the tool writes first");
        std::filesystem::remove(file);
        PreferenceStore game = OpenWithHandlers();
        PreferenceStore tool = OpenWithHandlers();
        EXPECT_EQ(game.GetInt("player_rank", 57), 57);
        EXPECT_THAT(tool.Entries(), IsEmpty());
        // SQLite creates an empty file when it opens a new path and fills it at the first write,
        // so 0 bytes proves that neither store has made the table yet.
        EXPECT_EQ(std::filesystem::file_size(file), 0u) << "opening and reading write nothing";

        PreferenceStore& first = gameWritesFirst ? game : tool;
        PreferenceStore& second = gameWritesFirst ? tool : game;
        first.SetInt("player_rank", 40);
        EXPECT_EQ(OnDisk(file, "player_rank"), "40");
        // This store was opened, and has already read, while there was no table. It must look for
        // the table again and not rely on what it found at opening.
        EXPECT_EQ(second.GetInt("player_rank", 57), 40) << "the other's table is found";
        second.SetInt("player_currency", 25);
        EXPECT_FALSE(second.HasUnwrittenChanges());
        EXPECT_EQ(first.GetInt("player_currency", 0), 25);
        ASSERT_EQ(second.Entries().size(), 2u);
        EXPECT_EQ(OnDisk(file, "player_currency"), "25");
    }
    // Both write before either reads the other's: the second finds the table in its own
    // transaction instead of failing to make it again.
    std::filesystem::remove(file);
    PreferenceStore game = OpenWithHandlers();
    PreferenceStore tool = OpenWithHandlers();
    game.SetInt("player_rank", 41);
    // The tool has read nothing since the game made the table, so it still takes the file for new
    // when its own write starts.
    tool.SetString("player_name", "Ada");
    EXPECT_FALSE(tool.HasUnwrittenChanges());
    EXPECT_EQ(OnDisk(file, "player_rank"), "41");
    EXPECT_EQ(OnDisk(file, "player_name"), "Ada");
    // Neither list is cleared in this test, so this covers both rounds of the loop as well as the
    // pair above.
    EXPECT_THAT(unavailable, IsEmpty());
    EXPECT_THAT(problems, IsEmpty());

    // Written by a store that made its table at opening (as before this was deferred).
    std::filesystem::remove(file);
    Exec(file,
         "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT "
         "ROWID; INSERT INTO preferences VALUES ('player_currency', 7)");
    EXPECT_EQ(OpenWithHandlers().GetInt("player_currency", 0), 7);
}

// A table of another shape made after this store found the file new is not written into.
TEST_F(UnavailableStoreTest, ATableOfAnotherShapeMadeMeanwhileIsLeftAlone) {
    // At this point the file has no table, which a store accepts as new. The shape therefore has
    // to be checked again at the first write, after Exec has put a different table there.
    PreferenceStore store = OpenWithHandlers();
    Exec(file, "CREATE TABLE preferences (name TEXT, number INTEGER)");
    const std::string before = ReadFile(file);
    store.SetInt("player_currency", 25);
    EXPECT_TRUE(store.HasUnwrittenChanges());
    EXPECT_EQ(store.GetInt("player_currency", 0), 25) << "kept in memory";
    // Equal bytes show that the refused write did not even begin to change the file; before was
    // read after Exec had made the table.
    EXPECT_EQ(ReadFile(file), before);
    ASSERT_EQ(unavailable.size(), 1u) << "told once";
    EXPECT_THAT(unavailable[0], AllOf(HasSubstr(file.string()),
                                      HasSubstr("table preferences has columns (name, number)")));
    // Trying again gives the same refusal, and the change remains in memory.
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ReadFile(file), before);
}

// A commit on the store's thread waits for the lock of a program that is reading the file; the
// store meanwhile answers from what the commit found there.
TEST_F(UnavailableStoreTest, ReadsWhileACommitRunsOnTheStoreThreadAreAnsweredFromTheFile) {
    Exec(file,
         "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT "
         "ROWID; INSERT INTO preferences VALUES ('player_rank', 7), ('highscore', 90)");
    // The wait of 3000 ms gives the commit time to stay blocked while the reads below run; with
    // the usual 50 ms it could give up before the reader lets go.
    PreferenceStore store = OpenWithHandlers(std::chrono::milliseconds(3000), true);
    // Changed after the store was opened, so an answer remembered from the opening would be 7 and
    // not 8.
    Exec(file, "UPDATE preferences SET value = 8 WHERE key = 'player_rank'");
    // BEGIN alone takes no lock in SQLite; the SELECT takes the shared one, and the transaction
    // holds it until Release. Such a lock lets a writer start but not finish its commit.
    OtherProgram reader(file, "BEGIN; SELECT count(*) FROM preferences");
    store.SetInt("player_currency", 25);  // its commit now waits for the reader
    EXPECT_EQ(store.GetInt("player_rank", 0), 8) << "the other program's change is seen";
    EXPECT_EQ(store.GetInt("player_currency", 0), 25);
    EXPECT_EQ(store.GetInt("highscore", 0), 90);
    EXPECT_FALSE(store.HasKey("player_name"));
    reader.Release();
    // True means that the commit on the thread has ended well, so OnDisk can look at the file
    // without racing it.
    EXPECT_TRUE(store.WaitForCommit());
    EXPECT_EQ(OnDisk(file, "player_currency"), "25");
    EXPECT_THAT(unavailable, IsEmpty()) << "no read waited for the commit while it was locked";
    EXPECT_EQ(store.Entries().size(), 3u);
}

// The same writes and failures, one store committing at once and one on its thread: the same
// messages, the same file, and a failure on the thread is told by the next call into the store.
TEST_F(UnavailableStoreTest, ACommitOnTheStoreThreadEndsAsOneThatWasWaitedFor) {
    // Holds the outcome of one run by value, since the next run clears the fixture's lists and
    // removes the file.
    struct Seen {
        std::vector<std::string> unavailable, writtenAgain;
        std::string currency, level, rank;
    };
    // Runs the same script in either mode. It starts from no file and empty lists, so nothing of
    // the first run can leak into the second.
    const auto runWith = [&](bool onThread) {
        std::filesystem::remove(file);
        unavailable.clear();
        writtenAgain.clear();
        {
            // An optional, so that the store that was moved from can be destroyed early while the
            // one moved to lives on.
            std::optional<PreferenceStore> first =
                OpenWithHandlers(std::chrono::milliseconds(50), onThread);
            first->SetInt("player_currency", 100);
            EXPECT_TRUE(first->WaitForCommit());
            // An optional again, because the disk must become free while store is still alive; a
            // nested scope would end store along with it.
            std::optional<Vintrel::Testing::FullDisk> full;
            full.emplace();
            first->SetInt("player_currency", 125);
            // Moved while its failing commit may still run: the outcome goes along.
            PreferenceStore store = std::move(*first);
            // Ending the emptied store here must not cost the change 125, which now belongs to
            // store alone; the checks below look for it there.
            first.reset();
            EXPECT_TRUE(store.HasUnwrittenChanges());
            // False means that the commit failed, not that it is still running, so afterwards the
            // message and failure() are settled in both modes.
            EXPECT_FALSE(store.WaitForCommit());
            EXPECT_EQ(unavailable.size(), 1u) << "told by the store that was moved to";
            EXPECT_EQ(store.GetInt("player_currency", 0), 125) << "kept in memory";
            // One change, the 125: the earlier 100 was already committed and no longer counts.
            EXPECT_THAT(store.failure(), HasSubstr("cannot write 1 change"));
            store.SetInt("completed_level_number", 2);
            EXPECT_FALSE(store.Flush());
            EXPECT_EQ(OnDisk(file, "player_currency"), "100");
            full.reset();
            store.SetInt("player_rank", 40);  // takes everything kept with it
            EXPECT_FALSE(store.HasUnwrittenChanges());
            // Nothing waits for this write before the scope closes, so finding 41 on disk
            // afterwards proves that the destructor finished the commit.
            store.SetInt("player_rank", 41);  // the end of the store waits for this one
        }
        // Read after the store has ended, so the disk values include its last write.
        return Seen{unavailable, writtenAgain, OnDisk(file, "player_currency"),
                    OnDisk(file, "completed_level_number"), OnDisk(file, "player_rank")};
    };
    // The run that commits at once is checked against fixed values first; the threaded run is then
    // compared with it, so the two cannot agree on a wrong result unnoticed.
    const Seen waited = runWith(false);
    const Seen threaded = runWith(true);
    EXPECT_EQ(waited.currency, "125");
    EXPECT_EQ(waited.level, "2");
    EXPECT_EQ(waited.rank, "41");
    ASSERT_EQ(waited.unavailable.size(), 1u);
    EXPECT_THAT(waited.unavailable[0], HasSubstr("kept in memory"));
    EXPECT_EQ(waited.writtenAgain.size(), 1u);
    EXPECT_EQ(threaded.unavailable, waited.unavailable);
    EXPECT_EQ(threaded.writtenAgain, waited.writtenAgain);
    EXPECT_EQ(threaded.currency, waited.currency);
    EXPECT_EQ(threaded.level, waited.level);
    EXPECT_EQ(threaded.rank, waited.rank);
    EXPECT_THAT(problems, IsEmpty());
}

TEST_F(PreferenceStoreTest, APathThatCannotBeOpenedNamesTheFile) {
    // A directory at the store's path exists but cannot be opened as a database, which separates
    // this error from that of a file with the wrong content.
    std::filesystem::create_directory(file);
    try {
        Open();
        FAIL() << "opened";
    } catch (const PlatformError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr(file.string()), HasSubstr("cannot be opened")));
    }
}

}  // namespace
}  // namespace Vintrel::Host

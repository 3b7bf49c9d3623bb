/*
 * Checks a key-value store for settings and saved games that keeps its data in one SQLite file, or
 * in memory when no file can be used. The tests write sample values through Store, close it, and
 * compare what a new Store, a separate SQLite connection or the raw bytes of the file then show.
 * Sample data is made from fixed seeds, so the expected values can be rebuilt instead of kept.
 * Locks, kills, size limits and lost rights are played out in child processes. A Store must be
 * closed before a fork and opened anew in the child, because an SQLite connection must not be
 * carried across.
 */
#include "engine/Store.h"

#include "engine/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::Store;

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and path_ is taken from
    // that buffer afterwards. ADD_FAILURE is used because the ASSERT macros return from the
    // function, which a constructor does not allow.
    TempDir()
    {
        std::string pattern = (fs::path(testing::TempDir()) / "store_test.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    // Both calls take an error code instead of throwing, since an exception leaving a destructor
    // would end the whole test program. The owner's rights on the folder come back first, because
    // removing its entries needs them.
    ~TempDir()
    {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, perhaps while the other object still uses
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return path_; }
    fs::path File() const { return path_ / "prefs.sqlite3"; }

private:
    fs::path path_;
};

// A file that cannot be opened reads as an empty string, so tests that compare bytes first make
// sure the expected side is not empty.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. Empty bytes leave a file of length zero, which one test below needs.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A connection of the test's own, to look at or prepare a file behind the store's back.
struct RawDb {
    // Opening creates a missing file as well, so this also serves to build databases from scratch.
    explicit RawDb(const fs::path& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK); }
    // When the last connection closes, SQLite normally folds the write-ahead log into the main
    // file. That is why tests put a RawDb in its own block before they read the file's bytes or
    // open a Store on it.
    ~RawDb() { sqlite3_close(db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    void Exec(const std::string& sql)
    {
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << (err ? err : "");
        // err stays null when the statement succeeds, and sqlite3_free accepts null.
        sqlite3_free(err);
    }
    // Rows of a query, columns joined by '|'.
    std::vector<std::string> Rows(const std::string& sql)
    {
        std::vector<std::string> rows;
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
        // If preparing failed, s is null, the loop is skipped and the result is empty, so the
        // caller's comparison fails too instead of crashing.
        while (s != nullptr && sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                if (c > 0) row += '|';
                const auto* t = sqlite3_column_text(s, c);
                // SQLite hands back a null pointer for an SQL NULL. It is spelled out so that it
                // differs from an empty text; numbers arrive already turned into text.
                row += t ? reinterpret_cast<const char*>(t) : "NULL";
            }
            rows.push_back(row);
        }
        // A statement left open would make sqlite3_close refuse and keep the file in use.
        sqlite3_finalize(s);
        return rows;
    }
    sqlite3* db = nullptr;
};

// Whether a file name is one the store sets aside: prefs.sqlite3.bad-YYYYMMDDTHHMMSSZ, maybe with -N.
bool IsSetAsideName(const std::string& name)
{
    const std::string prefix = "prefs.sqlite3.bad-";
    if (name.rfind(prefix, 0) != 0) return false;
    const std::string stamp = name.substr(prefix.size());
    // Checks the length before it looks at a character, so a name that is too short gives false
    // and is never read past its end.
    auto digits = [&](size_t from, size_t n) {
        if (stamp.size() < from + n) return false;
        for (size_t i = from; i < from + n; ++i)
            if (!std::isdigit(static_cast<unsigned char>(stamp[i]))) return false;
        return true;
    };
    // Eight digits, a T, six digits and a Z make 16 characters, as in 20240501T100000Z. The order
    // of the checks matters: the length is known to be 16 or more before positions 8 and 15 are
    // read.
    if (!digits(0, 8) || stamp.size() < 16 || stamp[8] != 'T' || !digits(9, 6) || stamp[15] != 'Z') return false;
    if (stamp.size() == 16) return true;
    // Only digits may follow the dash. "-1" passes, while the "-wal" of a side file does not, so
    // each set-aside store is counted once.
    return stamp[16] == '-' && stamp.size() > 17 && digits(17, stamp.size() - 17);
}

// The files the store has set aside in dir.
std::vector<fs::path> SetAsideFiles(const fs::path& dir)
{
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (IsSetAsideName(e.path().filename().string())) found.push_back(e.path());
    return found;
}

// The C++ standard fixes the output of mt19937, so a seed gives the same bytes on every platform
// and a failing case can be repeated.
std::string RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

// A saved game's existence string: one character per tile, '0' for a removed tile, '0' + face type otherwise.
std::string ExistenceString(unsigned seed)
{
    // About two thirds of the 1570 characters become tiles. rng() % 55 gives 0 to 54, so a tile
    // runs from '1' (48 + 1) to 'g' (48 + 55). The same seed rebuilds the same string, which lets
    // tests compare without keeping it.
    std::mt19937 rng(seed);
    std::string s(1570, '0');
    for (char& c : s)
        if (rng() % 3 != 0) c = static_cast<char>('0' + 1 + rng() % 55);
    return s;
}

// Comparing bits is stricter than comparing values: -0.0 equals 0.0 as a number, but here they
// differ as 0x80000000 and 0.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

const std::vector<std::pair<std::string, int>> kInts = {{"SelStyle", 2},  {"RecordAllCount", 999999}, {"neg", -1},
                                                        {"min", INT_MIN}, {"max", INT_MAX},           {"zero", 0}};

// Every finite float, the extremes included, comes back with its bits (NaN and the infinities are
// refused: StoreKindTest.NonFiniteFloatsAreRefusedAndTheKeyKeepsItsValue).
const std::vector<std::pair<std::string, std::uint32_t>> kFloatBits = {
    {"RecordTime3_12", Bits(65.2f)}, {"tenth", Bits(0.1f)},     {"negative", Bits(-123.456f)},
    {"negzero", 0x80000000u},        {"denormal", 0x00000001u}, {"largest", 0x7f7fffffu},
    {"neglargest", 0xff7fffffu},     {"smallest", 0x00800000u}, {"time", Bits(32.17f)}};

// Patterns that are no finite number.
const std::uint32_t kNonFinite[] = {0x7f800000u, 0xff800000u, 0x7fc01234u, 0x7f800001u};

// Quotes and SQL text in keys and values would break a store that pasted them into its statements.
// The embedded nul is built with an explicit length of 3, since a plain literal would end after
// the "a".
const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"RecordProgressVal2", ExistenceString(7)}, {"unicode", "麻将 🀄 é"},
    {"键🀄", "value under a unicode key"},       {"it's \"quoted\"", "'); DROP TABLE prefs; --"},
    {"embedded nul", std::string("a\0b", 3)},   {"empty", ""}};

// The prefixes "f." and "t." keep the float and text samples apart from the integers, which use
// their bare names. Tests that look into the file ask for these prefixed keys.
void WriteAllTypes(Store& store)
{
    for (const auto& [key, v] : kInts) store.SetInt(key, v);
    for (const auto& [key, bits] : kFloatBits) store.SetFloat("f." + key, std::bit_cast<float>(bits));
    for (const auto& [key, v] : kTexts) store.SetString("t." + key, v);
}

void ExpectAllTypes(Store& store)
{
    for (const auto& [key, v] : kInts) EXPECT_EQ(store.GetInt(key), v) << key;
    for (const auto& [key, bits] : kFloatBits) EXPECT_EQ(Bits(store.GetFloat("f." + key)), bits) << key;
    for (const auto& [key, v] : kTexts) EXPECT_EQ(store.GetString("t." + key), v) << key;
}

// The keys of saved-game slot p, written together as the game saves a level in progress.
Store::Batch SlotBatch(int p, int seed)
{
    const std::string s = std::to_string(p);
    // Fourteen keys go in. RecordLastCheck is the only one without the slot number, so all slots
    // share it: slot 2 writes 92, slot 3 writes 93. The remainders keep dates and times in range;
    // seed 1 gives month 2, day 2 and 01:07:13. The progress string must stay last, because the
    // test of a failed batch refuses that key after the others have been written.
    Store::Batch b;
    b.SetInt("RecordLastCheck", 90 + p)
        .SetInt("RecordDateYY" + s, 2024 + seed)
        .SetInt("RecordDateMM" + s, 1 + seed % 12)
        .SetInt("RecordDateDD" + s, 1 + seed % 28)
        .SetInt("RecordTimeHH" + s, seed % 24)
        .SetInt("RecordTimeMM" + s, (seed * 7) % 60)
        .SetInt("RecordTimeSS" + s, (seed * 13) % 60)
        .SetInt("RecordSelThemes" + s, seed % 8)
        .SetInt("RecordSelLevel" + s, (seed * 31) % 200)
        .SetInt("RecordLastLevel" + s, (seed * 31) % 200)
        .SetFloat("RecordLastTime" + s, 12.5f * static_cast<float>(seed + 1))
        .SetInt("RecordHintCount" + s, seed % 4)
        .SetInt("RecordReshuffleCount" + s, (seed + 1) % 4)
        .SetString("RecordProgressVal" + s, ExistenceString(static_cast<unsigned>(seed)));
    return b;
}

void ExpectBatch(Store& store, const Store::Batch& batch)
{
    // Follows the type held by each entry and reads the key back with the matching getter. Every
    // entry is checked, so a batch that sets one key twice to different values does not fit here.
    for (const auto& [key, value] : batch.Entries()) {
        if (const int* i = std::get_if<int>(&value)) {
            EXPECT_EQ(store.GetInt(key), *i) << key;
        } else if (const float* f = std::get_if<float>(&value)) {
            EXPECT_EQ(Bits(store.GetFloat(key)), Bits(*f)) << key;
        } else {
            EXPECT_EQ(store.GetString(key), std::get<std::string>(value)) << key;
        }
    }
}

void ExpectAbsent(Store& store, const Store::Batch& batch)
{
    // Asks for each key in all three types, as a key stored under one type would look absent to
    // the other two. A stored zero or empty string looks the same as no key at all.
    for (const auto& [key, value] : batch.Entries()) {
        EXPECT_EQ(store.GetInt(key), 0) << key;
        EXPECT_EQ(Bits(store.GetFloat(key)), 0u) << key;
        EXPECT_EQ(store.GetString(key), "") << key;
    }
}

// The same behaviour from a store in memory and from one on disk.
class StoreKindTest : public testing::TestWithParam<bool> {
protected:
    // The parameter chooses the kind: true opens a file in the temporary folder, false a store in
    // memory. Each test below runs once with either.
    void SetUp() override { store_ = GetParam() ? Store::Open(dir_.Path(), &log_) : Store::OpenInMemory(&log_); }
    Store& S() { return *store_; }
    // The order of these members matters. The store is destroyed first, while the log it was given
    // and the folder of its file still exist.
    TempDir dir_;
    Log log_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreKindTest, FreshStoreReadsDefaults)
{
    EXPECT_EQ(S().InMemory(), !GetParam());
    EXPECT_EQ(S().GetInt("RecordAllCount"), 0);
    EXPECT_EQ(Bits(S().GetFloat("RecordTime0_4")), 0u);
    EXPECT_EQ(S().GetString("RecordProgressVal0"), "");
    // Asking for a key that was never written is normal on a first run, so it must not leave a log
    // line.
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_P(StoreKindTest, RoundTripsEveryTypeExactly)
{
    WriteAllTypes(S());
    ExpectAllTypes(S());
    ExpectAllTypes(S()); // cached statements are reusable
}

// The type belongs to the key and nothing is converted: the text "7" does not read as the integer
// 7. A write of another type replaces value and type together, so the old value cannot come back
// through its old getter.
TEST_P(StoreKindTest, KeyReadWithAnotherTypeReadsAsAbsent)
{
    S().SetInt("i", 1);
    S().SetFloat("f", 1.5f);
    S().SetString("t", "7");
    EXPECT_EQ(S().GetString("i"), "");
    EXPECT_EQ(S().GetFloat("i"), 0.0f);
    EXPECT_EQ(S().GetInt("f"), 0);
    EXPECT_EQ(S().GetString("f"), "");
    EXPECT_EQ(S().GetInt("t"), 0);
    EXPECT_EQ(S().GetFloat("t"), 0.0f);

    // Writing a key with another type replaces its value and its type.
    S().SetInt("k", 5);
    S().SetString("k", "x");
    EXPECT_EQ(S().GetInt("k"), 0);
    EXPECT_EQ(S().GetString("k"), "x");
    S().SetFloat("k", 2.5f);
    EXPECT_EQ(S().GetString("k"), "");
    EXPECT_EQ(S().GetFloat("k"), 2.5f);
}

TEST_P(StoreKindTest, BatchWritesAWholeSavedGameSlot)
{
    // An empty batch has nothing to do and counts as a success.
    EXPECT_TRUE(S().Write(Store::Batch{}));
    const Store::Batch first = SlotBatch(2, 1);
    ASSERT_EQ(first.Entries().size(), 14u);
    EXPECT_TRUE(S().Write(first));
    ExpectBatch(S(), first);
    // The same keys with the values of another seed: each of them must be replaced, with nothing
    // left over from the first save.
    const Store::Batch again = SlotBatch(2, 5);
    EXPECT_TRUE(S().Write(again));
    ExpectBatch(S(), again);
    EXPECT_TRUE(log_.Lines().empty());
}

// Runs through both infinities and two NaN patterns. 12.5 is written first in each round, so a
// refused write can be told apart from one that stored zero.
TEST_P(StoreKindTest, NonFiniteFloatsAreRefusedAndTheKeyKeepsItsValue)
{
    for (const std::uint32_t bits : kNonFinite) {
        log_.Clear();
        S().SetFloat("RecordLastTime0", 12.5f);
        S().SetFloat("RecordLastTime0", std::bit_cast<float>(bits));
        EXPECT_EQ(S().GetFloat("RecordLastTime0"), 12.5f) << std::hex << bits;
        EXPECT_TRUE(log_.Contains("refused to write \"RecordLastTime0\"")) << std::hex << bits;
        // In a batch only that key is refused: the rest of the slot is written.
        Store::Batch slot = SlotBatch(0, 3);
        // The batch now holds this key twice, first with 12.5 * (3 + 1) = 50 from the slot and
        // then with the value to be refused.
        slot.SetFloat("RecordLastTime0", std::bit_cast<float>(bits));
        // The write reports success and the health stays Sound, because refusing a value is not a
        // failure of the database.
        EXPECT_TRUE(S().Write(slot));
        EXPECT_EQ(S().GetString("RecordProgressVal0"), ExistenceString(3));
        EXPECT_EQ(S().GetFloat("RecordLastTime0"), 50.0f); // the slot's own time, before the refused one
        EXPECT_EQ(S().GetHealth(), Store::Health::Sound);
        // Clears the string, so the next round's check cannot pass on what this round has written.
        S().SetString("RecordProgressVal0", "");
    }
}

// Bool() supplies false and true, which the function turns into the readable endings Memory and
// File.
INSTANTIATE_TEST_SUITE_P(Store, StoreKindTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "File" : "Memory"; });

TEST(StoreFileTest, KeepsValuesInThePrefsTableAcrossReopen)
{
    TempDir dir;
    // Neither folder exists yet, so opening must create the whole path.
    const fs::path nested = dir.Path() / "data" / "mahjong3d";
    {
        auto store = Store::Open(nested, nullptr);
        ASSERT_FALSE(store->InMemory());
        EXPECT_EQ(store->FilePath(), nested / "prefs.sqlite3");
        WriteAllTypes(*store);
        EXPECT_TRUE(store->Write(SlotBatch(4, 3)));
    }
    {
        // The first store was closed at the end of its block. What is read here comes from the
        // file and not from anything kept in memory.
        auto store = Store::Open(nested, nullptr);
        ExpectAllTypes(*store);
        ExpectBatch(*store, SlotBatch(4, 3));
    }
    RawDb raw(nested / "prefs.sqlite3");
    // Each row gives position, name, declared type, not-null mark, default and primary-key mark.
    // The value column has no declared type, so SQLite keeps integers, reals and texts as they
    // were written.
    EXPECT_EQ(raw.Rows("PRAGMA table_info(prefs)"),
              (std::vector<std::string>{"0|key|TEXT|0|NULL|1", "1|type|TEXT|1|NULL|0", "2|value||1|NULL|0"}));
    EXPECT_EQ(raw.Rows("SELECT type FROM prefs WHERE key IN ('SelStyle', 'f.tenth', 't.unicode') ORDER BY key"),
              (std::vector<std::string>{"int", "float", "text"}));
    // Write-ahead logging is recorded in the file itself, which is why another connection can see
    // it after the store has closed.
    EXPECT_EQ(raw.Rows("PRAGMA journal_mode"), (std::vector<std::string>{"wal"}));
    // Floats are plain REAL numbers that the sqlite3 tool shows as they are.
    EXPECT_EQ(raw.Rows("SELECT typeof(value), value = 32.16999816894531 FROM prefs WHERE key = 'f.time'"),
              (std::vector<std::string>{"real|1"}));
    EXPECT_EQ(raw.Rows("SELECT count(*) FROM prefs WHERE type = 'float' AND typeof(value) <> 'real'"),
              (std::vector<std::string>{"0"}));
    // This number marks the file's format. Version 1 says that floats are stored as real numbers
    // and need no conversion.
    EXPECT_EQ(raw.Rows("PRAGMA user_version"), (std::vector<std::string>{"1"}));
}

// What a hand edit with the sqlite3 tool may leave: a number of any kind reads as its number, anything
// else as the key's default, with a log line.
TEST(StoreFileTest, HandEditedValuesReadAsTheirNumberElseTheDefault)
{
    struct Case {
        const char* type;  // the key's type
        const char* value; // an SQL literal put there by hand
        double expected;
        bool logged;
    };
    // Text counts if the whole of it is a number, with spaces around it allowed: "' 7 '" reads as
    // 7 but '12s' does not. Blobs, nan and inf are turned down. A float must fit 32 bits, so 1e300
    // gives the default. An integer must be whole and within int range: 2.0 is taken, 2.5 and
    // 4294967296 are not.
    const Case cases[] = {
        {"float", "30", 30.0, false},
        {"float", "32.17", 32.17f, false},
        {"float", "'2.5'", 2.5, false},
        {"float", "' 7 '", 7.0, false},
        {"float", "'-0.25'", -0.25, false},
        {"float", "'abc'", 0.0, true},
        {"float", "''", 0.0, true},
        {"float", "x'3130'", 0.0, true},
        {"float", "1e300", 0.0, true},
        {"float", "'1e39'", 0.0, true},
        {"float", "'nan'", 0.0, true},
        {"float", "'inf'", 0.0, true},
        {"float", "'12s'", 0.0, true},
        {"int", "'2'", 2.0, false},
        {"int", "' -7'", -7.0, false},
        {"int", "2.0", 2.0, false},
        {"int", "2147483647", INT_MAX, false},
        {"int", "'-2147483648'", INT_MIN, false},
        {"int", "2.5", 0.0, true},
        {"int", "'2x'", 0.0, true},
        {"int", "''", 0.0, true},
        {"int", "4294967296", 0.0, true},
        {"int", "'1e10'", 0.0, true},
        {"int", "x'02'", 0.0, true},
        {"int", "'nan'", 0.0, true},
    };
    TempDir dir;
    // Opened once so that the store itself creates the table that the cases then edit by hand.
    Store::Open(dir.Path(), nullptr)->SetInt("SelStyle", 1);
    for (const Case& c : cases) {
        {
            RawDb raw(dir.File());
            // Replaces the row of the case before, so "k" is the only edited key at each opening.
            raw.Exec(std::string("INSERT OR REPLACE INTO prefs VALUES('k', '") + c.type + "', " + c.value + ")");
        }
        Log log;
        auto store = Store::Open(dir.Path(), &log);
        // Both getters are brought to double for one comparison. The 32.17 case expects 32.17f,
        // since the value passes through a 32-bit float on its way out.
        const double got = std::string(c.type) == "int" ? static_cast<double>(store->GetInt("k"))
                                                        : static_cast<double>(store->GetFloat("k"));
        EXPECT_EQ(got, c.expected) << c.type << " " << c.value;
        EXPECT_EQ(log.Contains("\"k\" holds no"), c.logged) << c.type << " " << c.value;
    }
}

// A file of the first release kept a float as its 32-bit pattern in an INTEGER. It is converted once,
// every float keeping its bits; later hand edits are read as numbers, not as patterns.
TEST(StoreFileTest, OldFloatPatternsAreConvertedOnce)
{
    TempDir dir;
    {
        RawDb raw(dir.File());
        // Builds the old layout by hand and sets no user_version. It stays 0, and that is how the
        // store can tell that the float rows still need converting.
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL)");
        // The pattern goes in as an unsigned number, so the negative floats, whose top bit is set,
        // appear as large positive integers.
        for (const auto& [key, bits] : kFloatBits)
            raw.Exec("INSERT INTO prefs VALUES('f." + key + "', 'float', " + std::to_string(bits) + ")");
        for (const std::uint32_t bits : kNonFinite)
            raw.Exec("INSERT INTO prefs VALUES('bad" + std::to_string(bits) + "', 'float', " + std::to_string(bits) +
                     ")");
        for (const auto& [key, v] : kInts)
            raw.Exec("INSERT INTO prefs VALUES('" + key + "', 'int', " + std::to_string(v) + ")");
        // Digits in a text row must stay as they are: only rows marked as float are converted.
        raw.Exec("INSERT INTO prefs VALUES('t.text', 'text', '1107339849')");
    }
    Log log;
    auto store = Store::Open(dir.Path(), &log);
    ASSERT_FALSE(store->InMemory());
    EXPECT_TRUE(store->Problem().empty());
    // Only the nine finite floats count as converted. The four other patterns are no numbers and
    // read as 0 afterwards.
    EXPECT_TRUE(log.Contains("converted " + std::to_string(kFloatBits.size()) + " floats")) << log.Lines().size();
    for (const auto& [key, bits] : kFloatBits) EXPECT_EQ(Bits(store->GetFloat("f." + key)), bits) << key;
    for (const std::uint32_t bits : kNonFinite) EXPECT_EQ(Bits(store->GetFloat("bad" + std::to_string(bits))), 0u);
    for (const auto& [key, v] : kInts) EXPECT_EQ(store->GetInt(key), v) << key;
    EXPECT_EQ(store->GetString("t.text"), "1107339849");
    // Closes the store before another connection checks and edits the file.
    store.reset();
    {
        RawDb raw(dir.File());
        EXPECT_EQ(raw.Rows("PRAGMA user_version"), (std::vector<std::string>{"1"}));
        EXPECT_EQ(raw.Rows("SELECT count(*) FROM prefs WHERE type = 'float' AND typeof(value) <> 'real'"),
                  (std::vector<std::string>{"0"}));
        // Version 1 makes the store read this as the number 30. Converted a second time, it would
        // be taken for the bit pattern 30, a float near 4.2e-44.
        raw.Exec("UPDATE prefs SET value = 30 WHERE key = 'f.time'");
    }
    log.Clear();
    store = Store::Open(dir.Path(), &log);
    EXPECT_EQ(store->GetFloat("f.time"), 30.0f);
    EXPECT_FALSE(log.Contains("converted"));
}

// Opening waits for a store that another process holds for a moment; none is set aside.
TEST(StoreFileTest, OpeningWaitsForAStoreBusyForAMoment)
{
    TempDir dir;
    Store::Open(dir.Path(), nullptr)->SetInt("SelStyle", 2);
    // The child sends a byte once it has tried for the lock, and the parent waits for it. Without
    // this the parent might open the file first and never meet the lock.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(dir.File().c_str(), &db);
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        const bool locked = write(ready[1], "x", 1) == 1;
        usleep(1500 * 1000); // longer than a mere second
        // _exit leaves at once without running destructors. A normal return would let the child's
        // copy of TempDir delete the folder the parent still works in.
        _exit(locked && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    Log log;
    auto store = Store::Open(dir.Path(), &log);
    EXPECT_FALSE(store->InMemory());
    EXPECT_EQ(store->GetHealth(), Store::Health::Sound);
    EXPECT_EQ(store->GetInt("SelStyle"), 2);
    // Opening has waited until the lock was gone, so writing works straight away. The child's exit
    // code then confirms that it really held the lock and could commit.
    store->SetInt("SelStyle", 1);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(SetAsideFiles(dir.Path()).empty());
    close(ready[0]);
    close(ready[1]);
}

// Four processes count on one file at once, as four games winning levels: no count is lost.
TEST(StoreFileTest, ProcessesSharingTheFileLoseNoCount)
{
    TempDir dir;
    // The store closes at the end of this statement, so no connection is open when the children
    // are forked.
    Store::Open(dir.Path(), nullptr)->SetInt("RecordAllCount", 0);
    std::vector<pid_t> kids;
    for (int k = 0; k < 4; ++k) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Each child opens a connection of its own, as four separately started games would.
            auto store = Store::Open(dir.Path(), nullptr);
            bool ok = !store->InMemory();
            for (int i = 0; i < 150 && ok; ++i)
                ok = store->Update([&](Store::Batch& b) {
                    // Reading and writing have to form one unit inside Update. If the read came
                    // before it, two processes could both see 41 and both write 42, and one win
                    // would be lost.
                    b.SetInt("RecordAllCount", store->GetInt("RecordAllCount") + 1);
                    b.SetInt("Count" + std::to_string(k), i + 1);
                });
            _exit(ok ? 0 : 1);
        }
        kids.push_back(pid);
    }
    for (const pid_t pid : kids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto store = Store::Open(dir.Path(), nullptr);
    // Four children with 150 rounds each make 600. The separate counters show whether a wrong
    // total comes from a child that stopped early or from a lost update.
    EXPECT_EQ(store->GetInt("RecordAllCount"), 600);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(store->GetInt("Count" + std::to_string(k)), 150);
}

// Games started at the same moment on a new folder: each may find the file just created by another, with or
// without its table yet; none may take the other's fresh store for a foreign database and set it aside.
TEST(StoreFileTest, GamesOpeningANewFolderTogetherKeepOneStore)
{
    // Whether the openings really collide depends on timing, so the race is run 25 times, each
    // time in a new folder.
    for (int round = 0; round < 25; ++round) {
        TempDir dir;
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> kids;
        for (int k = 0; k < 6; ++k) {
            const pid_t pid = fork();
            if (pid == 0) {
                // The read below ends only when no process holds the writing end open any more. A
                // child that kept its own copy would wait for itself forever.
                close(gate[1]);
                char c;
                (void)!read(gate[0], &c, 1); // returns when the parent closes the pipe: all start together
                auto store = Store::Open(dir.Path(), nullptr);
                const bool ok = !store->InMemory() && store->GetHealth() == Store::Health::Sound;
                store->SetInt("Opened" + std::to_string(k), 1);
                _exit(ok ? 0 : 1);
            }
            kids.push_back(pid);
        }
        close(gate[0]);
        // With the parent's writing end closed, and the children's copies closed by themselves,
        // the waiting reads return and the children go on to open the store almost together.
        close(gate[1]);
        for (const pid_t pid : kids) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        // Searches for ".bad-" anywhere in the name and so finds side files too, which
        // SetAsideFiles would pass over.
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            EXPECT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos)
                << "round " << round << ": " << entry.path().filename();
        auto store = Store::Open(dir.Path(), nullptr);
        // All six marks in one file prove that the children shared it. A child whose file had been
        // moved away would have written its mark somewhere else.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(store->GetInt("Opened" + std::to_string(k)), 1) << "round " << round;
        if (testing::Test::HasFailure()) break;
    }
}

// A failure inside the database itself: the test's own trigger refuses one key.
TEST(StoreFileTest, FailedBatchWritesNothingAndTheStoreCarriesOn)
{
    TempDir dir;
    Log log;
    auto store = Store::Open(dir.Path(), &log);
    const Store::Batch slot2 = SlotBatch(2, 1);
    ASSERT_TRUE(store->Write(slot2));

    RawDb raw(dir.File());
    // RAISE(ABORT) undoes only the refused statement and leaves the transaction open, so taking
    // back the thirteen keys written before it is the store's own work. Both insert and update are
    // covered, whichever way the store writes a key.
    raw.Exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON prefs WHEN NEW.key = 'RecordProgressVal3' "
             "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    raw.Exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON prefs WHEN NEW.key = 'RecordProgressVal3' "
             "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");

    // Slot 3's last key is refused: the slot's other keys and the new "RecordLastCheck" must not stick.
    const Store::Batch slot3 = SlotBatch(3, 2);
    EXPECT_FALSE(store->Write(slot3));
    EXPECT_TRUE(log.Contains("refused by test"));
    // Slot 2 left 90 + 2 = 92 here, and the failed slot 3 would have made it 93.
    EXPECT_EQ(store->GetInt("RecordLastCheck"), 92);
    ExpectBatch(*store, slot2);
    // RecordLastCheck is left out because slot 2 still holds it. The zeros are never compared:
    // ExpectAbsent only uses the keys.
    Store::Batch slot3Only;
    for (const auto& [key, value] : slot3.Entries())
        if (key != "RecordLastCheck") slot3Only.SetInt(key, 0);
    ExpectAbsent(*store, slot3Only);

    // A refused single write keeps the old value and does not throw.
    store->SetString("RecordProgressVal3", "0");
    // The key was never stored, so keeping the old state means that it still reads as its default.
    EXPECT_EQ(store->GetString("RecordProgressVal3"), "");

    // No transaction is left hanging: once the trigger is gone the same batch goes through.
    raw.Exec("DROP TRIGGER refuse_insert");
    raw.Exec("DROP TRIGGER refuse_update");
    EXPECT_TRUE(store->Write(slot3));
    ExpectBatch(*store, slot3);
    store.reset();
    ExpectBatch(*Store::Open(dir.Path(), nullptr), slot3);
}

// An I/O failure: the file size limit stands in for a full disk (in a child process, so the limit
// stays there).
TEST(StoreFileTest, WriteErrorsAreLoggedAndTheStoreCarriesOn)
{
    TempDir dir;
    // The child opens its store and then lowers only the soft limit to 64 KiB, so it can raise it
    // again. With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
    // process. The 256 KiB string must fail alone and in a batch, and the batch must leave
    // SelStyle at 1. Once the limit is lifted, the same batch goes through and the health is Sound
    // again. Exit code 1, 2 or 3 names the first stage that failed: single write, batch or
    // recovery.
    EXPECT_EXIT(
        {
            Log log;
            auto store = Store::Open(dir.Path(), &log);
            store->SetInt("SelStyle", 1);
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            rlimit tight = limit;
            tight.rlim_cur = 64 * 1024;
            setrlimit(RLIMIT_FSIZE, &tight);
            const std::string big(256 * 1024, 'x');
            store->SetString("big", big);
            const bool failedSingle = store->GetString("big").empty() && log.Contains("failed");
            Store::Batch batch;
            batch.SetInt("SelStyle", 2).SetString("big", big);
            const bool failedBatch = !store->Write(batch) && store->GetInt("SelStyle") == 1 &&
                                     store->GetHealth() == Store::Health::WriteFailing && !store->KeepsProgress();
            setrlimit(RLIMIT_FSIZE, &limit);
            store->SetInt("SelThemes", 5);
            const bool recovered = store->Write(batch) && store->GetString("big") == big &&
                                   store->GetInt("SelThemes") == 5 && store->GetHealth() == Store::Health::Sound;
            _exit(failedSingle ? (failedBatch ? (recovered ? 0 : 3) : 2) : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Every write is on disk when it returns: a child writes and is killed at once, before any close.
TEST(StoreFileTest, WritesSurviveAProcessKilledRightAfter)
{
    TempDir dir;
    // SIGKILL cannot be caught, so neither the store's destructor nor an exit handler runs and the
    // write-ahead log is left as it was. The next opening has to recover the values from it. This
    // covers a killed process, not a loss of power.
    EXPECT_EXIT(
        {
            auto store = Store::Open(dir.Path(), nullptr);
            WriteAllTypes(*store);
            store->Write(SlotBatch(1, 4));
            raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    auto store = Store::Open(dir.Path(), nullptr);
    ASSERT_FALSE(store->InMemory());
    ExpectAllTypes(*store);
    ExpectBatch(*store, SlotBatch(1, 4));
}

// Files that are not a readable store: each is set aside unchanged and a fresh store takes its place.
struct BadFileCase {
    const char* name;
    // A plain function pointer, which lambdas without captures turn into. The content is built
    // only when its case runs, not while the program starts.
    std::string (*bytes)();
};

// A real store file of many pages, kept in one file (no write-ahead log).
std::string RealDatabaseBytes()
{
    TempDir dir;
    {
        RawDb raw(dir.File());
        // Keeps all data in the main file, as only its bytes are returned. In write-ahead mode
        // some rows might sit in a second file.
        raw.Exec("PRAGMA journal_mode=DELETE");
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL)");
        // Sixty strings of 1570 characters come to about 94 KB, enough to spread over many pages
        // for the cases that cut or damage the file.
        for (int i = 0; i < 60; ++i)
            raw.Exec("INSERT INTO prefs VALUES('RecordProgressVal" + std::to_string(i) + "', 'text', '" +
                     ExistenceString(static_cast<unsigned>(i)) + "')");
    }
    return ReadBytes(dir.File());
}

// Gives the bytes of a sound database with another content, for files that SQLite reads without
// complaint but that are not this store.
std::string WithOtherTable(const char* sql)
{
    TempDir dir;
    {
        RawDb raw(dir.File());
        raw.Exec("PRAGMA journal_mode=DELETE");
        raw.Exec(sql);
    }
    return ReadBytes(dir.File());
}

// Three kinds of bad file: content that is no database, a real store that is cut off or damaged,
// and valid databases without a fitting prefs table. The last kind opens without an error, so the
// store has to look at the tables as well. A view named prefs is not accepted in place of the
// table.
const BadFileCase kBadFiles[] = {
    {"RandomBytes", [] { return RandomBytes(8192, 11); }},
    {"TextFile", [] { return std::string("SelStyle=1\nSelThemes=3\nRecordAllCount=12\n"); }},
    {"OneByte", [] { return std::string("1"); }}, // SQLite alone would take it for an empty database
    {"TruncatedDatabase",
     [] {
         // The header survives, but half of the pages it counts are gone.
         const std::string full = RealDatabaseBytes();
         return full.substr(0, full.size() / 2);
     }},
    {"DamagedPages",
     [] {
         std::string db = RealDatabaseBytes();
         // The noise is 8192 bytes shorter than the file and starts at 4096, so the first and the
         // last 4096 bytes stay intact. The header still looks right and the damage lies in the
         // pages behind it.
         const std::string noise = RandomBytes(db.size() - 8192, 5);
         return db.replace(4096, noise.size(), noise);
     }},
    {"HeaderOnly", [] { return RealDatabaseBytes().substr(0, 100); }},
    {"WrongTableShape", [] { return WithOtherTable("CREATE TABLE prefs(key TEXT PRIMARY KEY, value)"); }},
    {"PrefsIsAView", [] { return WithOtherTable("CREATE TABLE t(x); CREATE VIEW prefs AS SELECT x FROM t"); }},
    {"OtherTablesNoPrefs",
     [] { return WithOtherTable("CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('a', 1)"); }},
    {"OnlyAnIndexedTable", [] { return WithOtherTable("CREATE TABLE notes(k TEXT PRIMARY KEY)"); }},
};

// GoogleTest finds this by its name and prints the case's name. Otherwise it would dump the raw
// bytes of the struct, which are pointers.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class StoreBadFileTest : public testing::TestWithParam<BadFileCase> {};

TEST_P(StoreBadFileTest, IsSetAsideUnchangedAndAFreshStoreStarts)
{
    TempDir dir;
    const std::string bytes = GetParam().bytes();
    ASSERT_FALSE(bytes.empty());
    WriteBytes(dir.File(), bytes);

    Log log;
    auto store = Store::Open(dir.Path(), &log);
    ASSERT_FALSE(store->InMemory());
    const auto aside = SetAsideFiles(dir.Path());
    // Exactly one file: the bad store is moved once, and opening leaves no further copies.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), bytes);
    EXPECT_TRUE(log.Contains(aside[0].filename().string())) << (log.Lines().empty() ? "" : log.Lines().back());
    // The health tells of the set-aside file, yet progress is kept, since the fresh store writes
    // to disk. The two answers are independent of each other.
    EXPECT_EQ(store->GetHealth(), Store::Health::SetAside);
    EXPECT_TRUE(store->KeepsProgress());
    EXPECT_NE(store->Problem().find(aside[0].filename().string()), std::string::npos) << store->Problem();

    EXPECT_EQ(store->GetString("RecordProgressVal0"), "");
    store->SetInt("SelStyle", 1);
    store.reset();
    log.Clear();
    // The second opening finds a sound store. It must neither set anything aside again nor log
    // anything, so the player hears of the problem only once.
    store = Store::Open(dir.Path(), &log);
    EXPECT_EQ(store->GetInt("SelStyle"), 1);
    EXPECT_EQ(SetAsideFiles(dir.Path()).size(), 1u);
    EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Store, StoreBadFileTest, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFileCase>& p) { return p.param.name; });

// An empty file and a database without any table are a fresh store, taken as they are.
TEST(StoreFileTest, EmptyDatabaseIsAdopted)
{
    for (const bool zeroBytes : {true, false}) {
        TempDir dir;
        if (zeroBytes) {
            WriteBytes(dir.File(), "");
        } else {
            RawDb raw(dir.File());
            raw.Exec("PRAGMA journal_mode=DELETE");
            // VACUUM is there to make SQLite write out a database that has no table, as opposed to
            // the file of zero bytes in the other round.
            raw.Exec("VACUUM");
        }
        Log log;
        auto store = Store::Open(dir.Path(), &log);
        EXPECT_FALSE(store->InMemory()) << zeroBytes;
        EXPECT_EQ(store->GetHealth(), Store::Health::Sound) << zeroBytes;
        EXPECT_TRUE(store->Problem().empty()) << store->Problem();
        EXPECT_TRUE(SetAsideFiles(dir.Path()).empty()) << zeroBytes;
        store->SetFloat("RecordTime0_4", 65.2f);
        store.reset();
        EXPECT_EQ(Store::Open(dir.Path(), nullptr)->GetFloat("RecordTime0_4"), 65.2f);
    }
}

// Gives the time in the form of the set-aside names: 10:00:00 UTC on 1 May 2024 becomes
// 20240501T100000Z. gmtime_r fills the local tm instead of a buffer shared by the whole process.
std::string UtcStamp(std::time_t t)
{
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

TEST(StoreFileTest, SetAsideTakesSideFilesAlongAndNeverOverwrites)
{
    TempDir dir;
    // Earlier set-aside files under every name the next few seconds would give.
    const std::time_t now = std::time(nullptr);
    std::vector<fs::path> earlier;
    // Takes the names of this second and the next two. In whichever of them the store is opened,
    // its first choice exists already and it must move on to a name with "-1".
    for (int s = 0; s < 3; ++s) {
        earlier.push_back(dir.Path() / ("prefs.sqlite3.bad-" + UtcStamp(now + s)));
        WriteBytes(earlier.back(), "earlier " + std::to_string(s));
    }
    // A database of another shape whose rows are still in its write-ahead log, as after a crash:
    // reading it must not fold the log into the main file.
    {
        RawDb raw(dir.File());
        raw.Exec("PRAGMA journal_mode=WAL");
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value)");
        raw.Exec("INSERT INTO prefs VALUES('SelStyle', 1)");
        // Turns off the folding of the log at close, so the row stays in the -wal file as it would
        // after a crash.
        sqlite3_db_config(raw.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    const std::string mainBytes = ReadBytes(dir.File());
    const std::string walBytes = ReadBytes(dir.Path() / "prefs.sqlite3-wal");
    ASSERT_FALSE(walBytes.empty());

    Log log;
    auto store = Store::Open(dir.Path(), &log);
    ASSERT_FALSE(store->InMemory());
    // The earlier files must keep their own content: a plain rename would silently replace an
    // existing file of that name.
    for (size_t s = 0; s < earlier.size(); ++s) EXPECT_EQ(ReadBytes(earlier[s]), "earlier " + std::to_string(s));
    std::optional<fs::path> aside;
    // A plain stamp ends in Z, so only the newly set-aside file can end in "-1".
    for (const auto& p : SetAsideFiles(dir.Path()))
        if (p.filename().string().ends_with("-1")) aside = p;
    ASSERT_TRUE(aside.has_value());
    EXPECT_EQ(ReadBytes(*aside), mainBytes);
    // The log has to get the new main name plus "-wal", because SQLite looks for it under that
    // name. Otherwise the rows in it would be lost to whoever opens the set-aside file.
    EXPECT_EQ(ReadBytes(aside->string() + "-wal"), walBytes);
    EXPECT_TRUE(log.Contains(aside->filename().string()));

    EXPECT_EQ(store->GetInt("SelStyle"), 0);
    store->SetInt("SelStyle", 2);
    store.reset();
    EXPECT_EQ(Store::Open(dir.Path(), nullptr)->GetInt("SelStyle"), 2);
}

// A file another process holds locked is sound but out of reach: it is left as it is.
TEST(StoreFileTest, LockedFileIsLeftAloneAndTheStoreLivesInMemory)
{
    TempDir dir;
    Store::Open(dir.Path(), nullptr)->SetInt("SelStyle", 2);
    const std::string bytes = ReadBytes(dir.File());
    {
        RawDb other(dir.File());
        other.Exec("PRAGMA locking_mode=EXCLUSIVE");
        // Held by another connection for the whole block, so here the lock never goes away while
        // the store is trying.
        other.Exec("BEGIN EXCLUSIVE");
        Log log;
        // The shorter patience of 300 ms makes the opening give up soon. Without this argument an
        // earlier test waits through a lock of 1.5 s.
        auto store = Store::Open(dir.Path(), &log, std::chrono::milliseconds(300));
        EXPECT_TRUE(store->InMemory());
        EXPECT_TRUE(log.Contains("in memory"));
        // Nothing is wrong with the file, but this run cannot save to it, so the health is NotKept
        // and not SetAside.
        EXPECT_EQ(store->GetHealth(), Store::Health::NotKept);
        EXPECT_FALSE(store->KeepsProgress());
        EXPECT_NE(store->Problem().find("locked"), std::string::npos) << store->Problem();
        other.Exec("COMMIT");
    }
    EXPECT_TRUE(SetAsideFiles(dir.Path()).empty());
    // The bytes are the same as before, so the failed attempt neither changed the file nor moved
    // it.
    EXPECT_EQ(ReadBytes(dir.File()), bytes);
    EXPECT_EQ(Store::Open(dir.Path(), nullptr)->GetInt("SelStyle"), 2);
}

// Folders that cannot hold the store: the game runs on with a store in memory.
TEST(StoreFileTest, UnusableFolderFallsBackToMemory)
{
    TempDir dir;
    const fs::path blocker = dir.Path() / "blocker";
    WriteBytes(blocker, "a file, not a folder");
    // Once the data folder itself is a file, and once it would have to be created below a file.
    // Both must end in memory without an exception.
    for (const fs::path& dataDir : {blocker, blocker / "mahjong3d"}) {
        Log log;
        auto store = Store::Open(dataDir, &log);
        EXPECT_TRUE(store->InMemory()) << dataDir;
        EXPECT_TRUE(store->FilePath().empty());
        EXPECT_TRUE(log.Contains("in memory")) << dataDir;
        EXPECT_EQ(store->GetHealth(), Store::Health::NotKept);
        EXPECT_NE(store->Problem().find("will not outlast this run"), std::string::npos) << store->Problem();
        store->SetInt("SelStyle", 2);
        EXPECT_EQ(store->GetInt("SelStyle"), 2);
        // A write that works in memory must not turn the health back to Sound, since the value is
        // still lost at the end of the run.
        EXPECT_EQ(store->GetHealth(), Store::Health::NotKept);
    }
    EXPECT_EQ(ReadBytes(blocker), "a file, not a folder");

    // Permission denied, as an ordinary user (a child drops root's rights for it): a folder it may
    // not enter, and a folder and store file it may only read.
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec;
    const auto readable = fs::perms::group_read | fs::perms::others_read;
    const auto enterable = fs::perms::group_exec | fs::perms::others_exec;
    // mkdtemp makes a folder only its owner may enter. The child may run as another user, so it
    // first needs a way through to the folders below.
    fs::permissions(dir.Path(), readable | enterable, fs::perm_options::add);
    const fs::path locked = dir.Path() / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, readOnly);
    const fs::path shared = dir.Path() / "shared";
    // Has to happen while the folder can still be written; the rights are taken away only after
    // the store file exists.
    Store::Open(shared, nullptr)->SetInt("SelStyle", 1);
    const std::string sharedBytes = ReadBytes(shared / "prefs.sqlite3");
    fs::permissions(shared / "prefs.sqlite3", fs::perms::owner_read | readable);
    fs::permissions(shared, readOnly | readable | enterable);
    // Permission checks do not hold root back, so a child running as root first changes to user
    // 65534; doing it there leaves the parent's rights alone. Exit code 9 means that this change
    // failed, otherwise the code is the number of folders, 0 to 3, where the store did not fall
    // back to memory as expected.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && setuid(65534) != 0) _exit(9);
            int failures = 0;
            for (const fs::path& dataDir : {locked, locked / "mahjong3d", shared}) {
                Log log;
                auto store = Store::Open(dataDir, &log);
                store->SetInt("SelStyle", 2);
                if (!store->InMemory() || !log.Contains("in memory") || store->GetInt("SelStyle") != 2 ||
                    store->KeepsProgress())
                    ++failures;
            }
            _exit(failures);
        },
        testing::ExitedWithCode(0), "");
    // Nothing may be left behind in the folder, not even an empty file or a subfolder from the
    // failed attempt.
    EXPECT_TRUE(fs::is_empty(locked));
    EXPECT_EQ(ReadBytes(shared / "prefs.sqlite3"), sharedBytes);
    EXPECT_TRUE(SetAsideFiles(shared).empty());
}

// Only an absolute path in XDG_DATA_HOME is used. A relative or empty one counts as unset and
// leads to the folder under HOME.
TEST(StoreDataDirTest, FollowsXdgDataHomeElseHome)
{
    struct Case {
        const char* xdg; // nullptr: unset
        const char* expected;
    };
    const Case cases[] = {{"/srv/data", "/srv/data/mahjong3d"},
                          {"relative/data", "/home/player/.local/share/mahjong3d"},
                          {"", "/home/player/.local/share/mahjong3d"},
                          {nullptr, "/home/player/.local/share/mahjong3d"}};
    // Returns a copy, because later setenv calls may invalidate the pointer from getenv. The
    // optional keeps an unset variable apart from an empty one.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto oldXdg = saved("XDG_DATA_HOME");
    const auto oldHome = saved("HOME");
    setenv("HOME", "/home/player", 1);
    for (const Case& c : cases) {
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(engine::DefaultDataDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    // The environment belongs to the whole process, so tests that run later would otherwise see
    // the made-up home. A variable that was unset before is removed again, not set to an empty
    // text.
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) setenv(name, v->c_str(), 1);
        else unsetenv(name);
    };
    restore("XDG_DATA_HOME", oldXdg);
    restore("HOME", oldHome);
}

} // namespace

// The persistent key-value store on SQLite.
//
// Durability: the file runs in WAL mode with synchronous=FULL. Each commit appends its pages to the
// write-ahead log and syncs that one file, so a write has reached the disk when it returns, and a
// process killed or a machine losing power at any point leaves either the old or the new value. The
// main file is only rewritten at checkpoints, from the synced log. A rollback journal with FULL would
// be as safe but costs about three syncs per commit (journal, database, journal removal), and the game
// writes its settings key by key. Where WAL is not available (it needs shared memory beside the file)
// the default rollback journal is kept, still with synchronous=FULL.
//
// Values: ints as INTEGER, floats as REAL, texts as TEXT, so `sqlite3 prefs.sqlite3 'select * from
// prefs'` shows them as they are. A double holds every finite float exactly, so a float comes back with
// the same bits (negative zero included). A NaN or an infinity would become NULL in SQLite; the game
// never writes one, and a write of one is refused with a log line. Reading is forgiving about what a
// hand edit may leave: an integer, a real or numeric text in an int or float key reads as its number
// (an int key only when it is a whole number in range); anything else reads as the key's default, with
// a log line.
//
// Schema version (PRAGMA user_version): 0 is a file of the first release, which kept a float as its
// 32-bit pattern in an INTEGER; such a file is converted once at opening, in one transaction, to
// version 1, the layout above.
//
// Several processes may share one file. Every read-modify-write runs in Update(), one IMMEDIATE
// transaction that takes the write lock before its first read, so two games counting a win at once
// both count. A store busy with another process is waited for (kBusyWait) at opening and at every
// write; only a store still locked after that wait falls back to memory.
//
// A file that is not a readable store of ours (not SQLite, damaged, a prefs table of another shape, or
// a database of other tables without prefs) is never overwritten: it is renamed aside and a fresh file
// started. A folder or file that cannot be used (permissions, I/O, a lock that stays) is left as it is
// and the store lives in memory for the run. Either way Problem() holds one line for the player and
// GetHealth() tells the screens whether progress is kept.
#include "engine/Store.h"

#include "engine/Log.h"

#include <sqlite3.h>

#include <cctype>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ctime>
#include <optional>
#include <fstream>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.sqlite3";
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL)";
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeText = "text";
// The layout of the values: 0 floats as 32-bit patterns in INTEGER, 1 floats as REAL.
constexpr int kSchemaVersion = 1;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Resets a cached statement and drops its bindings when a use of it ends, however it ends.
class StmtUse {
public:
    explicit StmtUse(sqlite3_stmt* s) : s_(s) {}
    ~StmtUse()
    {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;
    sqlite3_stmt* Get() const { return s_; }

private:
    sqlite3_stmt* s_;
};

bool EqualsNoCase(const unsigned char* text, const char* expected)
{
    if (text == nullptr) return expected[0] == '\0';
    const auto* t = reinterpret_cast<const char*>(text);
    if (std::strlen(t) != std::strlen(expected)) return false;
    for (size_t i = 0; t[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(t[i])) != std::tolower(static_cast<unsigned char>(expected[i])))
            return false;
    return true;
}

// How an attempt to open the file ended.
enum class OpenOutcome {
    Ok,       // healthy store
    Bad,      // the file is not a readable store of ours: set it aside
    Unusable, // the file or folder cannot be used (permissions, I/O): keep the file, live in memory
};

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::Unusable;
    std::string reason;
    DbPtr db;
    bool busy = false; // Unusable because another connection holds a lock: worth waiting for
};

bool IsDamageCode(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

OpenResult Failure(sqlite3* db, int rc, const std::string& what)
{
    OpenResult r;
    r.outcome = IsDamageCode(rc) ? OpenOutcome::Bad : OpenOutcome::Unusable;
    r.busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    r.reason = what + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return r;
}

OpenResult BadFile(const std::string& reason)
{
    OpenResult r;
    r.outcome = OpenOutcome::Bad;
    r.reason = reason;
    return r;
}

// Looks at the first bytes before SQLite does: a non-empty file that cannot even hold one page or
// lacks the SQLite header is certainly not a database, whatever SQLite would make of it.
OpenResult CheckHeader(const fs::path& path)
{
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return {OpenOutcome::Ok, {}, nullptr};
    if (!fs::is_regular_file(st)) return BadFile("not a regular file");
    const auto size = fs::file_size(path, ec);
    if (ec) return {OpenOutcome::Unusable, "cannot read its size: " + ec.message(), nullptr};
    if (size == 0) return {OpenOutcome::Ok, {}, nullptr}; // SQLite takes an empty file as an empty database
    std::ifstream in(path, std::ios::binary);
    if (!in) return {OpenOutcome::Unusable, "cannot be read", nullptr};
    static constexpr char kMagic[16] = "SQLite format 3"; // with its closing NUL, 16 bytes
    char head[16] = {};
    in.read(head, sizeof head);
    if (in.gcount() != sizeof head || std::memcmp(head, kMagic, sizeof head) != 0)
        return BadFile("not an SQLite database");
    if (size < 512) return BadFile("truncated database");
    return {OpenOutcome::Ok, {}, nullptr};
}

// Runs a statement that returns nothing of interest.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// PRAGMA quick_check answers one row "ok" for a sound file, else a row per problem.
OpenResult QuickCheck(sqlite3* db)
{
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return Failure(db, rc, "quick_check");
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return Failure(db, rc, "quick_check");
    const auto* first = sqlite3_column_text(stmt.get(), 0);
    std::string answer = first != nullptr ? reinterpret_cast<const char*>(first) : "";
    if (answer == "ok") return {OpenOutcome::Ok, {}, nullptr};
    // The first problem, on one line, is enough for the log.
    for (char& c : answer)
        if (c == '\n' || c == '\r') c = ' ';
    if (answer.size() > 200) answer.resize(200);
    return BadFile("quick_check: " + answer);
}

// The prefs table, when present, must be prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL).
OpenResult CheckSchema(sqlite3* db, bool& tablePresent)
{
    tablePresent = false;
    // One statement reads one snapshot: another game creating the table between two separate reads
    // would make a fresh store look like a database of other tables.
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db,
                                "SELECT (SELECT type FROM sqlite_master WHERE type <> 'trigger' AND name = 'prefs' "
                                "COLLATE NOCASE), (SELECT count(*) FROM sqlite_master)",
                                -1, &raw, nullptr);
    StmtPtr kind(raw);
    if (rc != SQLITE_OK || (rc = sqlite3_step(kind.get())) != SQLITE_ROW) return Failure(db, rc, "reading the schema");
    if (sqlite3_column_type(kind.get(), 0) == SQLITE_NULL) {
        // No prefs table: an empty database is a fresh store, one holding other things is not ours.
        if (sqlite3_column_int64(kind.get(), 1) > 0) return BadFile("holds other tables but no prefs table");
        return {OpenOutcome::Ok, {}, nullptr};
    }
    if (!EqualsNoCase(sqlite3_column_text(kind.get(), 0), "table")) return BadFile("prefs is not a table");
    tablePresent = true;

    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &raw, nullptr);
    StmtPtr info(raw);
    if (rc != SQLITE_OK) return Failure(db, rc, "reading the prefs table");
    struct Column {
        const char* name;
        const char* declType; // nullptr: any
        int notNull;          // -1: either
        int pk;
    };
    static constexpr Column kExpected[] = {{"key", "TEXT", -1, 1}, {"type", "TEXT", 1, 0}, {"value", nullptr, 1, 0}};
    size_t count = 0;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        if (count >= std::size(kExpected)) return BadFile("prefs table has extra columns");
        const Column& want = kExpected[count++];
        const bool ok = EqualsNoCase(sqlite3_column_text(info.get(), 1), want.name) &&
                        (want.declType == nullptr || EqualsNoCase(sqlite3_column_text(info.get(), 2), want.declType)) &&
                        (want.notNull < 0 || sqlite3_column_int(info.get(), 3) == want.notNull) &&
                        sqlite3_column_int(info.get(), 5) == want.pk;
        if (!ok) return BadFile(std::string("prefs table has the wrong shape at column ") + want.name);
    }
    if (rc != SQLITE_DONE) return Failure(db, rc, "reading the prefs table");
    if (count != std::size(kExpected)) return BadFile("prefs table lacks columns");
    return {OpenOutcome::Ok, {}, nullptr};
}

// The one integer answer of a query such as "PRAGMA user_version".
int QueryInt(sqlite3* db, const char* sql, sqlite3_int64& out)
{
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return rc;
    out = sqlite3_column_int64(stmt.get(), 0);
    return SQLITE_OK;
}

// Brings the file to kSchemaVersion in one transaction (another process opening the same old file at
// the same time waits, then finds it converted). The first release kept a float as its 32-bit pattern
// in an INTEGER: each such value becomes the REAL it stands for; a pattern that is no finite number
// (never written by the game) is dropped, so the key reads its default.
OpenResult Upgrade(sqlite3* db, std::vector<std::string>& notes)
{
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return Failure(db, rc, "starting the upgrade");
    auto fail = [db](int code, const char* what) {
        OpenResult r = Failure(db, code, what);
        Exec(db, "ROLLBACK");
        return r;
    };
    sqlite3_int64 version = 0;
    if ((rc = QueryInt(db, "PRAGMA user_version", version)) != SQLITE_OK) return fail(rc, "reading the schema version");
    if (version >= kSchemaVersion) {
        Exec(db, "ROLLBACK");
        return {OpenOutcome::Ok, {}, nullptr};
    }
    if ((rc = Exec(db, kCreateTable)) != SQLITE_OK) return fail(rc, "creating the prefs table");

    std::vector<std::pair<std::string, sqlite3_int64>> patterns;
    {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE type = 'float' AND typeof(value) = 'integer'",
                                -1, &raw, nullptr);
        StmtPtr rows(raw);
        if (rc != SQLITE_OK) return fail(rc, "reading old floats");
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
            patterns.emplace_back(key != nullptr ? key : "", sqlite3_column_int64(rows.get(), 1));
        }
        if (rc != SQLITE_DONE) return fail(rc, "reading old floats");
    }
    sqlite3_stmt* raw = nullptr;
    if ((rc = sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?2 WHERE key = ?1", -1, &raw, nullptr)) != SQLITE_OK)
        return fail(rc, "converting old floats");
    StmtPtr update(raw);
    if ((rc = sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &raw, nullptr)) != SQLITE_OK)
        return fail(rc, "converting old floats");
    StmtPtr drop(raw);
    int converted = 0;
    for (const auto& [key, bits] : patterns) {
        if (bits < 0 || bits > UINT32_MAX) continue; // not a pattern: already a number, read as one
        const std::uint32_t pattern = static_cast<std::uint32_t>(bits);
        float f = 0.0f;
        std::memcpy(&f, &pattern, sizeof f);
        sqlite3_stmt* stmt = std::isfinite(f) ? update.get() : drop.get();
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (stmt == update.get()) sqlite3_bind_double(stmt, 2, static_cast<double>(f));
        rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) return fail(rc, "converting old floats");
        if (stmt == drop.get())
            notes.push_back("Store: dropped \"" + key + "\", an old float that is no finite number");
        else ++converted;
    }
    if ((rc = Exec(db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str())) != SQLITE_OK)
        return fail(rc, "writing the schema version");
    if ((rc = Exec(db, "COMMIT")) != SQLITE_OK) return fail(rc, "committing the upgrade");
    if (!patterns.empty())
        notes.push_back("Store: converted " + std::to_string(converted) + " floats to schema version " +
                        std::to_string(kSchemaVersion));
    return {OpenOutcome::Ok, {}, nullptr};
}

OpenResult TryOpenFile(const fs::path& path, int busyWaitMs, std::vector<std::string>& notes)
{
    OpenResult header = CheckHeader(path);
    if (header.outcome != OpenOutcome::Ok) return header;

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) return Failure(raw, rc, "open");
    if (sqlite3_db_readonly(db.get(), "main") == 1) return {OpenOutcome::Unusable, "the file is read-only", nullptr};
    // Until the file is known to be sound, closing must not fold a write-ahead log into it.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db.get(), busyWaitMs);

    OpenResult check = QuickCheck(db.get());
    if (check.outcome != OpenOutcome::Ok) return check;
    bool tablePresent = false;
    check = CheckSchema(db.get(), tablePresent);
    if (check.outcome != OpenOutcome::Ok) return check;

    // journal_mode answers the mode in force; anything but "wal" means WAL is not available here.
    rc = Exec(db.get(), "PRAGMA journal_mode=WAL");
    if (rc != SQLITE_OK) return Failure(db.get(), rc, "journal_mode");
    rc = Exec(db.get(), "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return Failure(db.get(), rc, "synchronous");
    check = Upgrade(db.get(), notes);
    if (check.outcome != OpenOutcome::Ok) return check;
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    OpenResult ok;
    ok.outcome = OpenOutcome::Ok;
    ok.db = std::move(db);
    return ok;
}

std::string UtcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

bool NameTaken(const fs::path& candidate)
{
    std::error_code ec;
    if (fs::exists(fs::symlink_status(candidate, ec))) return true;
    for (const char* side : kSideSuffixes)
        if (fs::exists(fs::symlink_status(fs::path(candidate.native() + side), ec))) return true;
    return false;
}

// Renames the file (and its side files) to prefs.sqlite3.bad-<UTC stamp>[-n]; never onto an existing name.
bool SetAside(const fs::path& path, fs::path& newPath, std::string& error)
{
    const std::string base = path.native() + ".bad-" + UtcStamp();
    newPath = base;
    for (int n = 1; NameTaken(newPath); ++n) newPath = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, newPath, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* side : kSideSuffixes) {
        const fs::path from(path.native() + side);
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, fs::path(newPath.native() + side), ec);
        if (ec) {
            // A stale log left beside a fresh file would be replayed into it.
            error = "moving " + from.filename().string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

DbPtr OpenMemoryDb()
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK || Exec(db.get(), kCreateTable) != SQLITE_OK) return nullptr;
    Exec(db.get(), ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    return db;
}

} // namespace

struct Store::Impl {
    DbPtr db;
    Log* log = nullptr;
    fs::path path; // empty for a store in memory
    StmtPtr get, put, begin, commit, rollback;
    Health health = Health::Sound;
    bool fallback = false;      // in memory because the file could not be used
    bool inTransaction = false; // inside Update(): writes join the open transaction
    std::string problem;
    fs::path setAsidePath;
    std::string lastWriteError; // of the last write that failed
    bool lastWriteBusy = false;
    int busyWaitMs = 0;            // the connection's wait for a busy store
    bool quietBusy = false;        // a caller that tries again on later frames says itself when it gives up
    std::function<void()> onWrite; // told of every write that was kept

    // Keeps what a failed statement said, for LastWriteError().
    void Failed(int rc)
    {
        lastWriteError = sqlite3_errmsg(db.get());
        const int primary = rc & 0xff;
        lastWriteBusy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    }

    void Note(const std::string& line) const
    {
        if (log != nullptr) log->Write(line);
    }

    // Keeps the health up to date after every write: a failure means the game's writes are not kept.
    bool Wrote(bool ok)
    {
        if (!fallback) health = ok ? (health == Health::WriteFailing ? Health::Sound : health) : Health::WriteFailing;
        if (ok && onWrite) onWrite();
        return ok;
    }

    bool Prepare()
    {
        auto one = [this](const char* sql, StmtPtr& into) {
            sqlite3_stmt* raw = nullptr;
            const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
            into.reset(raw);
            return rc == SQLITE_OK;
        };
        return one("SELECT type, value FROM prefs WHERE key = ?1", get) &&
               one("INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                   put) &&
               one("BEGIN IMMEDIATE", begin) && one("COMMIT", commit) && one("ROLLBACK", rollback);
    }

    // Runs a statement without results; false (and the error in the log) when it failed.
    bool Run(sqlite3_stmt* stmt, const std::string& what)
    {
        StmtUse use(stmt);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        Failed(rc);
        if (!(quietBusy && lastWriteBusy)) Note("Store: " + what + " failed: " + sqlite3_errmsg(db.get()));
        return false;
    }

    // Calls onValue(valueStatement) when key holds a value of the given type.
    template <typename F>
    void Read(const std::string& key, const char* type, F&& onValue)
    {
        if (!get) return;
        StmtUse use(get.get());
        sqlite3_bind_text(get.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(get.get());
        if (rc == SQLITE_DONE) return;
        if (rc != SQLITE_ROW) {
            Note("Store: reading \"" + key + "\" failed: " + sqlite3_errmsg(db.get()));
            return;
        }
        const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(get.get(), 0));
        if (stored != nullptr && std::strcmp(stored, type) == 0) onValue(get.get());
    }

    // The number a value stands for: an integer, a real, or a text that is a number and nothing else.
    static std::optional<double> Number(sqlite3_stmt* s, int column)
    {
        switch (sqlite3_column_type(s, column)) {
        case SQLITE_INTEGER: return static_cast<double>(sqlite3_column_int64(s, column));
        case SQLITE_FLOAT: return sqlite3_column_double(s, column);
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
            if (text == nullptr || static_cast<int>(std::strlen(text)) != sqlite3_column_bytes(s, column))
                return std::nullopt;
            while (std::isspace(static_cast<unsigned char>(*text))) ++text;
            if (*text == '\0') return std::nullopt;
            char* end = nullptr;
            const double v = std::strtod(text, &end);
            while (std::isspace(static_cast<unsigned char>(*end))) ++end;
            if (end == text || *end != '\0' || !std::isfinite(v)) return std::nullopt;
            return v;
        }
        default: return std::nullopt;
        }
    }

    void Unreadable(const std::string& key, const char* type)
    {
        Note("Store: \"" + key + "\" holds no " + type + "; it reads as " + (type == kTypeInt ? "0" : "0.0"));
    }

    bool Put(const std::string& key, const Value& v)
    {
        if (!put) return false;
        if (const float* f = std::get_if<float>(&v); f != nullptr && !std::isfinite(*f)) {
            Note("Store: refused to write \"" + key + "\": " + (std::isnan(*f) ? "NaN" : "an infinity") +
                 " is no time or count; the key keeps its value");
            return true; // nothing to write, and no fault of the store: the rest of a batch goes on
        }
        StmtUse use(put.get());
        sqlite3_bind_text(put.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&v)) {
            sqlite3_bind_text(put.get(), 2, kTypeInt, -1, SQLITE_STATIC);
            sqlite3_bind_int(put.get(), 3, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
            sqlite3_bind_text(put.get(), 2, kTypeFloat, -1, SQLITE_STATIC);
            sqlite3_bind_double(put.get(), 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(v);
            sqlite3_bind_text(put.get(), 2, kTypeText, -1, SQLITE_STATIC);
            sqlite3_bind_text64(put.get(), 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        const int rc = sqlite3_step(put.get());
        if (rc == SQLITE_DONE) return true;
        Failed(rc);
        Note("Store: writing \"" + key + "\" failed: " + sqlite3_errmsg(db.get()));
        return false;
    }

    void PutOne(const std::string& key, const Value& v)
    {
        const bool ok = Put(key, v);
        if (!inTransaction) Wrote(ok);
    }
};

Store::Store(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Store::~Store() = default;

std::unique_ptr<Store> Store::OpenInMemory(Log* log)
{
    auto impl = std::make_unique<Impl>();
    impl->log = log;
    impl->db = OpenMemoryDb();
    if (!impl->db || !impl->Prepare()) impl->Note("Store: could not create the store in memory");
    return std::unique_ptr<Store>(new Store(std::move(impl)));
}

std::unique_ptr<Store> Store::Open(const fs::path& dataDir, Log* log, std::chrono::milliseconds busyWait)
{
    auto inMemory = [&](const std::string& why) {
        auto store = OpenInMemory(log);
        store->impl_->fallback = true;
        store->impl_->health = Health::NotKept;
        store->impl_->problem =
            why + "; the store is kept in memory: settings, records and saved games will not outlast this run";
        store->impl_->Note("Store: " + store->impl_->problem);
        return store;
    };

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return inMemory("cannot create the data folder " + dataDir.string() + " (" + ec.message() + ")");
    if (!fs::is_directory(dataDir, ec)) return inMemory("the data folder " + dataDir.string() + " is not a folder");

    const fs::path path = dataDir / kFileName;
    const auto deadline = std::chrono::steady_clock::now() + busyWait;
    const int busyWaitMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(busyWait.count(), 0));
    std::string setAside; // the problem line once a file has been set aside
    fs::path setAsidePath;
    // A second failure right after setting a file aside means the fault is not the file's.
    for (int attempt = 0; attempt < 2;) {
        std::vector<std::string> notes;
        OpenResult r = TryOpenFile(path, busyWaitMs, notes);
        if (r.outcome == OpenOutcome::Ok) {
            auto impl = std::make_unique<Impl>();
            impl->db = std::move(r.db);
            impl->log = log;
            impl->path = path;
            for (const std::string& n : notes) impl->Note(n);
            if (!impl->Prepare()) return inMemory("cannot prepare statements on " + path.string());
            impl->busyWaitMs = busyWaitMs;
            if (!setAside.empty()) {
                impl->health = Health::SetAside;
                impl->problem = setAside;
                impl->setAsidePath = setAsidePath;
            }
            return std::unique_ptr<Store>(new Store(std::move(impl)));
        }
        // A lock that SQLite's own wait did not see out (it does not wait for every kind of lock):
        // try again until the wait is over.
        if (r.busy && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (r.busy) return inMemory(path.string() + " stays locked by another program (" + r.reason + ")");
        if (r.outcome == OpenOutcome::Unusable || attempt > 0)
            return inMemory("cannot use " + path.string() + " (" + r.reason + ")");
        fs::path newPath;
        std::string error;
        if (!SetAside(path, newPath, error))
            return inMemory("cannot read " + path.string() + " (" + r.reason + ") nor set it aside (" + error + ")");
        setAsidePath = newPath;
        setAside = "cannot read " + path.string() + " (" + r.reason + "); set it aside as " + newPath.string() +
                   " and started a fresh store";
        if (log != nullptr) log->Write("Store: " + setAside);
        ++attempt;
    }
    return inMemory("cannot open " + path.string());
}

int Store::GetInt(const std::string& key)
{
    int result = 0;
    impl_->Read(key, kTypeInt, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(s, 1);
            if (v >= INT32_MIN && v <= INT32_MAX) {
                result = static_cast<int>(v);
                return;
            }
        } else if (const std::optional<double> v = Impl::Number(s, 1);
                   v && *v == std::trunc(*v) && *v >= INT32_MIN && *v <= INT32_MAX) {
            result = static_cast<int>(*v);
            return;
        }
        impl_->Unreadable(key, kTypeInt);
    });
    return result;
}

float Store::GetFloat(const std::string& key)
{
    float result = 0.0f;
    impl_->Read(key, kTypeFloat, [&](sqlite3_stmt* s) {
        const std::optional<double> v = Impl::Number(s, 1);
        // Beyond the largest float a value would not convert; such a number was never a float.
        if (v && std::fabs(*v) <= static_cast<double>(FLT_MAX)) result = static_cast<float>(*v);
        else impl_->Unreadable(key, kTypeFloat);
    });
    return result;
}

std::string Store::GetString(const std::string& key)
{
    std::string result;
    impl_->Read(key, kTypeText, [&](sqlite3_stmt* s) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const int bytes = sqlite3_column_bytes(s, 1);
        if (text != nullptr) result.assign(text, static_cast<size_t>(bytes));
    });
    return result;
}

void Store::SetInt(const std::string& key, int v) { impl_->PutOne(key, v); }

void Store::SetFloat(const std::string& key, float v) { impl_->PutOne(key, v); }

void Store::SetString(const std::string& key, const std::string& v) { impl_->PutOne(key, v); }

bool Store::Write(const Batch& batch)
{
    return Update([&](Batch& into) { into = batch; });
}

bool Store::Write(const Batch& batch, std::chrono::milliseconds busyWait)
{
    Impl& s = *impl_;
    if (!s.db || s.inTransaction) return Write(batch);
    const int ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(busyWait.count(), 0));
    sqlite3_busy_timeout(s.db.get(), ms);
    s.quietBusy = true;
    const bool ok = Write(batch);
    s.quietBusy = false;
    sqlite3_busy_timeout(s.db.get(), s.busyWaitMs);
    return ok;
}

bool Store::Update(const std::function<void(Batch&)>& change)
{
    Impl& s = *impl_;
    Batch batch;
    if (s.inTransaction) { // inside another Update: part of its transaction
        change(batch);
        for (const auto& [key, value] : batch.Entries())
            if (!s.Put(key, value)) return false;
        return true;
    }
    if (!s.begin) {
        s.lastWriteError = "the store could not be opened";
        s.lastWriteBusy = false;
        return s.Wrote(false);
    }
    if (!s.Run(s.begin.get(), "starting a transaction")) return s.Wrote(false);
    s.inTransaction = true;
    change(batch); // its reads see the latest committed values, and nobody writes until the commit
    s.inTransaction = false;
    bool ok = true;
    for (const auto& [key, value] : batch.Entries())
        if (!(ok = s.Put(key, value))) break;
    if (ok) ok = s.Run(s.commit.get(), "committing a transaction");
    // A failed statement or commit can leave the transaction open; a failed I/O may already have ended it.
    if (!ok && sqlite3_get_autocommit(s.db.get()) == 0) s.Run(s.rollback.get(), "rolling back a transaction");
    return s.Wrote(ok);
}

const std::string& Store::LastWriteError() const { return impl_->lastWriteError; }

bool Store::LastWriteBusy() const { return impl_->lastWriteBusy; }

const fs::path& Store::SetAsidePath() const { return impl_->setAsidePath; }

Store::Health Store::GetHealth() const { return impl_->health; }

bool Store::KeepsProgress() const { return impl_->health == Health::Sound || impl_->health == Health::SetAside; }

const std::string& Store::Problem() const { return impl_->problem; }

void Store::SetWriteListener(std::function<void()> onWrite) { impl_->onWrite = std::move(onWrite); }

bool Store::InMemory() const { return impl_->path.empty(); }

const fs::path& Store::FilePath() const { return impl_->path; }

fs::path DefaultDataDir()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "mahjong3d";
    const char* home = std::getenv("HOME");
    fs::path homeDir;
    if (home != nullptr && home[0] != '\0') {
        homeDir = home;
    } else {
        passwd pw{};
        passwd* found = nullptr;
        char buf[4096];
        if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found != nullptr && found->pw_dir != nullptr)
            homeDir = found->pw_dir;
        else homeDir = ".";
    }
    return homeDir / ".local" / "share" / "mahjong3d";
}

} // namespace engine

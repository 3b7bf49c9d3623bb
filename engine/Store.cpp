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
// Floats are kept as their 32-bit IEEE pattern in an integer, so every float (negative zero, NaN
// payloads included) comes back with the same bits; SQLite's REAL would turn a NaN into NULL.
#include "engine/Store.h"

#include "engine/Log.h"

#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <pwd.h>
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
constexpr int kBusyTimeoutMs = 1000;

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
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(
        db, "SELECT type FROM sqlite_master WHERE type <> 'trigger' AND name = 'prefs' COLLATE NOCASE", -1, &raw,
        nullptr);
    StmtPtr kind(raw);
    if (rc != SQLITE_OK) return Failure(db, rc, "reading the schema");
    rc = sqlite3_step(kind.get());
    if (rc == SQLITE_DONE) return {OpenOutcome::Ok, {}, nullptr};
    if (rc != SQLITE_ROW) return Failure(db, rc, "reading the schema");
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

OpenResult TryOpenFile(const fs::path& path)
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
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);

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
    if (!tablePresent) {
        rc = Exec(db.get(), kCreateTable);
        if (rc != SQLITE_OK) return Failure(db.get(), rc, "creating the prefs table");
    }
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
    return db;
}

} // namespace

struct Store::Impl {
    DbPtr db;
    Log* log = nullptr;
    fs::path path; // empty for a store in memory
    StmtPtr get, put, begin, commit, rollback;

    void Note(const std::string& line) const
    {
        if (log != nullptr) log->Write(line);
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
        Note("Store: " + what + " failed: " + sqlite3_errmsg(db.get()));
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

    bool Put(const std::string& key, const Value& v)
    {
        if (!put) return false;
        StmtUse use(put.get());
        sqlite3_bind_text(put.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&v)) {
            sqlite3_bind_text(put.get(), 2, kTypeInt, -1, SQLITE_STATIC);
            sqlite3_bind_int(put.get(), 3, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
            sqlite3_bind_text(put.get(), 2, kTypeFloat, -1, SQLITE_STATIC);
            sqlite3_bind_int64(put.get(), 3, std::bit_cast<std::uint32_t>(*f));
        } else {
            const std::string& s = std::get<std::string>(v);
            sqlite3_bind_text(put.get(), 2, kTypeText, -1, SQLITE_STATIC);
            sqlite3_bind_text64(put.get(), 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        const int rc = sqlite3_step(put.get());
        if (rc == SQLITE_DONE) return true;
        Note("Store: writing \"" + key + "\" failed: " + sqlite3_errmsg(db.get()));
        return false;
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

std::unique_ptr<Store> Store::Open(const fs::path& dataDir, Log* log)
{
    auto inMemory = [&](const std::string& why) {
        if (log != nullptr) log->Write("Store: " + why + "; preferences are kept in memory for this run");
        return OpenInMemory(log);
    };

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return inMemory("cannot create data folder " + dataDir.string() + " (" + ec.message() + ")");
    if (!fs::is_directory(dataDir, ec)) return inMemory("data folder " + dataDir.string() + " is not a folder");

    const fs::path path = dataDir / kFileName;
    // A second failure right after setting a file aside means the fault is not the file's.
    for (int attempt = 0; attempt < 2; ++attempt) {
        OpenResult r = TryOpenFile(path);
        if (r.outcome == OpenOutcome::Ok) {
            auto impl = std::make_unique<Impl>();
            impl->db = std::move(r.db);
            impl->log = log;
            impl->path = path;
            if (!impl->Prepare()) return inMemory("cannot prepare statements on " + path.string());
            return std::unique_ptr<Store>(new Store(std::move(impl)));
        }
        if (r.outcome == OpenOutcome::Unusable || attempt > 0)
            return inMemory("cannot use " + path.string() + " (" + r.reason + ")");
        fs::path newPath;
        std::string error;
        if (!SetAside(path, newPath, error))
            return inMemory("cannot read " + path.string() + " (" + r.reason + ") nor set it aside (" + error + ")");
        if (log != nullptr)
            log->Write("Store: cannot read " + path.string() + " (" + r.reason + "); set it aside as " +
                       newPath.string() + " and started a fresh store");
    }
    return inMemory("cannot open " + path.string());
}

int Store::GetInt(const std::string& key)
{
    int result = 0;
    impl_->Read(key, kTypeInt, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return;
        const sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (v >= INT32_MIN && v <= INT32_MAX) result = static_cast<int>(v);
    });
    return result;
}

float Store::GetFloat(const std::string& key)
{
    float result = 0.0f;
    impl_->Read(key, kTypeFloat, [&](sqlite3_stmt* s) {
        const int kind = sqlite3_column_type(s, 1);
        if (kind == SQLITE_INTEGER) {
            const sqlite3_int64 bits = sqlite3_column_int64(s, 1);
            if (bits >= 0 && bits <= UINT32_MAX) result = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        } else if (kind == SQLITE_FLOAT) {
            result = static_cast<float>(sqlite3_column_double(s, 1)); // a value put there by hand
        }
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

void Store::SetInt(const std::string& key, int v) { impl_->Put(key, v); }

void Store::SetFloat(const std::string& key, float v) { impl_->Put(key, v); }

void Store::SetString(const std::string& key, const std::string& v) { impl_->Put(key, v); }

bool Store::Write(const Batch& batch)
{
    if (batch.Empty()) return true;
    Impl& s = *impl_;
    if (!s.begin || !s.Run(s.begin.get(), "starting a batch")) return false;
    bool ok = true;
    for (const auto& [key, value] : batch.Entries())
        if (!(ok = s.Put(key, value))) break;
    if (ok) ok = s.Run(s.commit.get(), "committing a batch");
    // A failed statement or commit can leave the transaction open; a failed I/O may already have ended it.
    if (!ok && sqlite3_get_autocommit(s.db.get()) == 0) s.Run(s.rollback.get(), "rolling back a batch");
    return ok;
}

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

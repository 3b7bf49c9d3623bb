// The persistent key-value store: ints, floats and texts by key, kept in SQLite at
// <data dir>/prefs.sqlite3 in the table prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL).
//
// An absent key reads 0, 0.0f or the empty text; a key read with another type than it was written
// with reads as absent, and a value that is not a number of its type (a hand edit) reads as the default.
// Every write is durable when it returns. A Batch writes several keys in one transaction; Update() reads
// and writes in one transaction, so processes sharing the file lose no count. The store never throws:
// a file it cannot read is set aside (renamed to prefs.sqlite3.bad-<UTC timestamp>) and a fresh store
// takes its place; a file or folder it cannot use leaves the store in memory. GetHealth() and Problem()
// say which, for the screens and the command line.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Log;

class Store {
public:
    using Value = std::variant<int, float, std::string>;

    // A group of writes applied together, all or nothing.
    class Batch {
    public:
        Batch& SetInt(const std::string& key, int v) { return Add(key, v); }
        Batch& SetFloat(const std::string& key, float v) { return Add(key, v); }
        Batch& SetString(const std::string& key, const std::string& v) { return Add(key, v); }
        const std::vector<std::pair<std::string, Value>>& Entries() const { return entries_; }
        bool Empty() const { return entries_.empty(); }

    private:
        Batch& Add(const std::string& key, Value v)
        {
            entries_.emplace_back(key, std::move(v));
            return *this;
        }
        std::vector<std::pair<std::string, Value>> entries_;
    };

    // What the player should know about the store.
    enum class Health {
        Sound,        // on disk (or in memory on purpose, for tests and tools)
        SetAside,     // on disk; the file found there could not be read and was set aside
        NotKept,      // the file could not be used: the store lives in memory, nothing outlasts the run
        WriteFailing, // on disk, but the last write failed (a full disk, a file made read-only)
    };

    // How long opening and each write wait for another process that holds the file locked.
    static constexpr std::chrono::milliseconds kBusyWait{5000};

    // Opens (or creates) <dataDir>/prefs.sqlite3, creating dataDir if needed. Never fails: when the
    // folder cannot be used at all the store lives in memory for this run and the log says so.
    static std::unique_ptr<Store> Open(const std::filesystem::path& dataDir, Log* log,
                                       std::chrono::milliseconds busyWait = kBusyWait);
    // A store that lives in memory only (tests, tools).
    static std::unique_ptr<Store> OpenInMemory(Log* log = nullptr);

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    int GetInt(const std::string& key);
    float GetFloat(const std::string& key);
    std::string GetString(const std::string& key);

    void SetInt(const std::string& key, int v);
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);
    // Returns false (and writes nothing) when the transaction could not be committed. A float that is
    // no finite number is refused with a log line (that key keeps its value; the rest is written).
    bool Write(const Batch& batch);
    // The same, waiting at most busyWait for a store another program holds (instead of kBusyWait), for a
    // caller on the frame that tries again on a later frame; a busy store is not logged (the caller says
    // when it gives up).
    bool Write(const Batch& batch, std::chrono::milliseconds busyWait);
    // A read-modify-write: change(batch) runs inside one transaction that holds the write lock, so the
    // values it reads through this store are the latest and stay so until its batch is committed.
    // Returns false (and writes nothing) when the transaction could not be committed.
    bool Update(const std::function<void(Batch&)>& change);

    // Why the last write that failed did: SQLite's words, and whether another program held the store.
    const std::string& LastWriteError() const;
    bool LastWriteBusy() const;

    Health GetHealth() const;
    // False while what the game writes will not be kept: a store in memory after a failure, or a
    // failing write. The menu shows a notice then.
    bool KeepsProgress() const;
    // One line for the player about a problem met at opening (a file set aside, a store in memory);
    // empty when there was none.
    const std::string& Problem() const;
    // The name the unreadable file was given when it was set aside (Health::SetAside); empty otherwise.
    const std::filesystem::path& SetAsidePath() const;

    // Called after every write that reached the file (a whole batch counts once); the web build
    // copies the file to the browser's storage from here.
    void SetWriteListener(std::function<void()> onWrite);

    bool InMemory() const;
    const std::filesystem::path& FilePath() const;

    struct Impl;

private:
    explicit Store(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// $XDG_DATA_HOME/mahjong3d, else ~/.local/share/mahjong3d.
std::filesystem::path DefaultDataDir();

} // namespace engine

// The persistent key-value store: ints, floats and texts by key, kept in SQLite at
// <data dir>/prefs.sqlite3 in the table prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL).
//
// An absent key reads 0, 0.0f or the empty text; a key read with another type than it was written
// with reads as absent. Every write is durable when it returns. A Batch writes several keys in one
// transaction. The store never throws: a file it cannot read is set aside (renamed to
// prefs.sqlite3.bad-<UTC timestamp>) and a fresh store takes its place.
#pragma once

#include <filesystem>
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

    // Opens (or creates) <dataDir>/prefs.sqlite3, creating dataDir if needed. Never fails: when the
    // folder cannot be used at all the store lives in memory for this run and the log says so.
    static std::unique_ptr<Store> Open(const std::filesystem::path& dataDir, Log* log);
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
    // Returns false (and writes nothing) when the transaction could not be committed.
    bool Write(const Batch& batch);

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

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A saved preference keeps its type: an int, a float or a string.
using PrefValue = std::variant<int32_t, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// Where preferences are kept between runs. PlayerPrefs reads everything once and hands the whole
// set back on each save.
class IPrefsStore {
public:
    virtual ~IPrefsStore() = default;
    // Everything saved so far.
    virtual PrefMap Load() = 0;
    // Replaces what is saved with `values`, all or nothing; false (logged) when it could not.
    virtual bool Save(const PrefMap& values) = 0;
};

// Keeps the saved set in memory: the default, and what tests use.
class MemoryPrefsStore final : public IPrefsStore {
public:
    MemoryPrefsStore() = default;
    // Starts as if `saved` had been saved to it.
    explicit MemoryPrefsStore(PrefMap saved) : saved_(std::move(saved)) {}

    PrefMap Load() override { return saved_; }
    bool Save(const PrefMap& values) override {
        saved_ = values;
        ++saveCount_;
        return true;
    }

    const PrefMap& saved() const { return saved_; }
    int saveCount() const { return saveCount_; }

private:
    PrefMap saved_;
    int saveCount_ = 0;
};

// An SQLite database with a write-ahead log: each save is one transaction, so a crash leaves
// either the previous save or the new one, never part of it.
class SqlitePrefsStore final : public IPrefsStore {
public:
    // Opens or creates the database at `path` (its folder must exist). A file that SQLite finds
    // corrupt or not a database, or whose prefs table has another shape, is moved aside as
    // "<path>.corrupt-<time>" with a logged error, and a fresh database takes its place. Any
    // other failure (a full disk, a file-size limit, a read-only file system, a lock...) may hide
    // a good save: the file is left exactly as it is and the answer is none (logged), as it is
    // when a fresh database can't be made.
    static std::unique_ptr<SqlitePrefsStore> Open(const std::string& path);
    // What the database at `path` holds, read without writing to it: for a session that could
    // not open it. None (logged) when it can't be read whole.
    static std::optional<PrefMap> LoadReadOnly(const std::string& path);
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    PrefMap Load() override;
    bool Save(const PrefMap& values) override;
    const std::string& path() const { return path_; }

private:
    SqlitePrefsStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

    sqlite3* db_;
    std::string path_;
    // The save's statements, each prepared on its first use and kept: preparing them anew was a
    // large part of a save that changes a few rows.
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    // What the database holds, once read or saved; none when unknown (a failed save).
    std::optional<PrefMap> saved_;
};

} // namespace engine

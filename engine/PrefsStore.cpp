#include "engine/PrefsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>

#include "engine/Debug.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// The stored kind of a value; kept in its own column so a read never guesses.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

struct Statement {
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* stmt = nullptr;
};

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// A statement of the save's, prepared into `kept` on its first use; none when it can't be.
sqlite3_stmt* Kept(sqlite3* db, sqlite3_stmt*& kept, const char* sql) {
    if (kept == nullptr) sqlite3_prepare_v2(db, sql, -1, &kept, nullptr);
    return kept;
}

// Steps a kept statement to its end and readies it for the next use, its values unbound so it
// never points at text that is gone; false (with `error`) when it failed.
bool StepToEnd(sqlite3* db, sqlite3_stmt* s, std::string& error) {
    const bool done = sqlite3_step(s) == SQLITE_DONE;
    if (!done) error = sqlite3_errmsg(db);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return done;
}

// Runs a kept statement that takes no values.
bool RunKept(sqlite3* db, sqlite3_stmt*& kept, const char* sql, std::string& error) {
    if (Kept(db, kept, sql) != nullptr) return StepToEnd(db, kept, error);
    error = sqlite3_errmsg(db);
    return false;
}

enum class OpenResult { Ok, NotOurs, Unavailable };

// Only SQLite's own verdict that the file is damaged or no database says the save is gone; any
// other failure (a full disk, a file-size limit, a read-only or missing folder, a lock, no
// memory) says nothing about it, and the file may hold good progress.
OpenResult Classify(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? OpenResult::NotOurs
                                                                 : OpenResult::Unavailable;
}

// Opens the database, switches on the write-ahead log, checks it and makes the table.
OpenResult OpenChecked(const std::string& path, sqlite3*& db, std::string& error) {
    db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        if (error.empty()) error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close_v2(db);
        db = nullptr;
        return Classify(code);
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    // Checks first, so a file that is not ours is moved aside exactly as it was found.
    {
        Statement check(db, "PRAGMA quick_check");
        if (check.stmt == nullptr) return fail(sqlite3_errcode(db));
        rc = sqlite3_step(check.stmt);
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (rc != SQLITE_ROW || verdict == nullptr || std::string_view(verdict) != "ok") {
            if (rc == SQLITE_ROW && verdict != nullptr) error = verdict;
            return fail(rc == SQLITE_ROW ? SQLITE_CORRUPT : sqlite3_errcode(db));
        }
    }
    {
        // A table of our name but another shape is not ours.
        Statement exists(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
        if (exists.stmt == nullptr) return fail(sqlite3_errcode(db));
        if (sqlite3_step(exists.stmt) == SQLITE_ROW) {
            Statement probe(db, "SELECT key, kind, value FROM prefs LIMIT 0");
            if (probe.stmt == nullptr) {
                error = "its prefs table has another shape";
                return fail(SQLITE_CORRUPT);
            }
        }
    }
    // An empty file holds no save, so its switch to the log needs no rollback journal to undo
    // it: a crash there leaves an empty file or one that is no database, which is moved aside
    // on the next open. The switch is still synced before the log is first written.
    bool empty = false;
    {
        Statement pages(db, "PRAGMA page_count");
        if (pages.stmt == nullptr || sqlite3_step(pages.stmt) != SQLITE_ROW)
            return fail(sqlite3_errcode(db));
        empty = sqlite3_column_int64(pages.stmt, 0) == 0;
    }
    // FULL: a save that returned is on disk, not only in the log's page cache.
    if (!Exec(db, "PRAGMA synchronous=FULL", error) ||
        (empty && !Exec(db, "PRAGMA journal_mode=OFF", error)) ||
        !Exec(db, "PRAGMA journal_mode=WAL", error) ||
        !Exec(db,
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
              "kind INTEGER NOT NULL, value)",
              error))
        return fail(sqlite3_errcode(db));
    return OpenResult::Ok;
}

std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Renames the database and its log files out of the way; false when nothing could be moved.
bool MoveAside(const std::string& path, std::string& movedTo) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return false;
    std::string target = path + ".corrupt-" + Timestamp();
    for (int n = 1; fs::exists(target, ec); ++n)
        target = path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) return false;
    // A log left beside a fresh database would be replayed into it: move it or drop it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string companion = path + suffix;
        if (!fs::exists(companion, ec)) continue;
        fs::rename(companion, target + suffix, ec);
        if (ec) fs::remove_all(companion, ec);
    }
    movedTo = target;
    return true;
}

// Reads every row of the prefs table into `values`; false (with `error`) when it stopped early.
bool ReadAll(sqlite3* db, PrefMap& values, std::string& error) {
    Statement select(db, "SELECT key, kind, value FROM prefs");
    if (select.stmt == nullptr) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        sqlite3_stmt* s = select.stmt;
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        switch (sqlite3_column_int(s, 1)) {
        case kInt:
            values[key] = static_cast<int32_t>(sqlite3_column_int64(s, 2));
            break;
        case kFloat:
            values[key] = static_cast<float>(sqlite3_column_double(s, 2));
            break;
        case kString: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 2));
            const auto size = static_cast<size_t>(sqlite3_column_bytes(s, 2));
            values[key] = bytes != nullptr ? std::string(bytes, size) : std::string();
            break;
        }
        default:
            Debug::LogWarning("Preferences: \"" + key + "\" has an unknown kind; skipped");
        }
    }
    if (rc == SQLITE_DONE) return true;
    error = sqlite3_errmsg(db);
    return false;
}

// Everything in the database `name` opened with `flags`, or none (with `error`).
std::optional<PrefMap> ReadWith(const std::string& name, int flags, std::string& error) {
    sqlite3* db = nullptr;
    std::optional<PrefMap> values;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    } else if (PrefMap read; ReadAll(db, read, error)) {
        values = std::move(read);
    }
    sqlite3_close_v2(db);
    return values;
}

// A file URI naming `path`, with the characters a URI gives meaning to escaped.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%')
            uri += "%25";
        else if (c == '?')
            uri += "%3f";
        else if (c == '#')
            uri += "%23";
        else
            uri += c;
    }
    return uri;
}

} // namespace

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const std::string& path) {
    sqlite3* db = nullptr;
    std::string error;
    OpenResult result = OpenChecked(path, db, error);
    std::string movedTo;
    if (result == OpenResult::NotOurs && MoveAside(path, movedTo)) {
        Debug::LogError("Preferences: " + path + " can't be used (" + error +
                        "); it was moved to " + movedTo + " and a fresh store is used");
        error.clear();
        result = OpenChecked(path, db, error);
    }
    if (result != OpenResult::Ok) {
        Debug::LogError(
            "Preferences: can't open " + path + " (" + error + "); " +
            (movedTo.empty() ? "the file is left as it is" : "no fresh store could be made") +
            " and nothing is saved to it");
        return nullptr;
    }
    return std::unique_ptr<SqlitePrefsStore>(new SqlitePrefsStore(db, path));
}

std::optional<PrefMap> SqlitePrefsStore::LoadReadOnly(const std::string& path) {
    std::string error;
    if (auto values = ReadWith(path, SQLITE_OPEN_READONLY, error)) return values;
    // A read-only connection still makes the log's index file beside the database, which a full
    // disk or a size limit refuses. An immutable one needs nothing beside it, but it reads past
    // the log, so it is only asked when no log waits to be copied into the database.
    const std::string log = path + "-wal";
    std::error_code ec;
    if (!fs::exists(log, ec) || fs::file_size(log, ec) == 0) {
        if (auto values = ReadWith(FileUri(path) + "?immutable=1",
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error))
            return values;
    } else {
        error = "its log holds changes a read-only look would miss";
    }
    Debug::LogWarning("Preferences: can't read " + path + " either: " + error);
    return std::nullopt;
}

SqlitePrefsStore::~SqlitePrefsStore() {
    for (sqlite3_stmt* kept : {begin_, commit_, insert_, erase_}) sqlite3_finalize(kept);
    sqlite3_close_v2(db_);
}

PrefMap SqlitePrefsStore::Load() {
    PrefMap values;
    std::string error;
    if (ReadAll(db_, values, error)) {
        saved_ = values;
    } else {
        saved_.reset();
        Debug::LogError("Preferences: reading " + path_ + " failed: " + error);
    }
    return values;
}

bool SqlitePrefsStore::Save(const PrefMap& values) {
    std::string error;
    if (!RunKept(db_, begin_, "BEGIN IMMEDIATE", error)) {
        Debug::LogError("Preferences: can't save to " + path_ + ": " + error);
        return false;
    }
    // Most saves change a few values of many: when what the database holds is known, only the
    // rows that differ are written, in the same one transaction, and only they are copied into
    // what the store knows.
    bool ok = true;
    if (!saved_) {
        ok = Exec(db_, "DELETE FROM prefs", error);
        saved_.emplace();
    }
    sqlite3_stmt* insert =
        Kept(db_, insert_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    sqlite3_stmt* erase = Kept(db_, erase_, "DELETE FROM prefs WHERE key = ?1");
    if (ok && (insert == nullptr || erase == nullptr)) {
        error = sqlite3_errmsg(db_);
        ok = false;
    }
    auto write = [&](const std::string& key, const PrefValue& value) {
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const auto* i = std::get_if<int32_t>(&value)) {
            sqlite3_bind_int(insert, 2, kInt);
            sqlite3_bind_int64(insert, 3, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(insert, 2, kFloat);
            sqlite3_bind_double(insert, 3, *f);
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_int(insert, 2, kString);
            sqlite3_bind_blob(insert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        return StepToEnd(db_, insert, error);
    };
    auto remove = [&](const std::string& key) {
        sqlite3_bind_text(erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        return StepToEnd(db_, erase, error);
    };
    // Both maps are sorted by key: one walk finds what was added, changed and removed.
    PrefMap& known = *saved_;
    auto it = values.begin();
    auto was = known.begin();
    while (ok && (it != values.end() || was != known.end())) {
        if (was == known.end() || (it != values.end() && it->first < was->first)) {
            ok = write(it->first, it->second);
            known.emplace_hint(was, it->first, it->second);
            ++it;
        } else if (it == values.end() || was->first < it->first) {
            ok = remove(was->first);
            was = known.erase(was);
        } else {
            if (!(it->second == was->second)) {
                ok = write(it->first, it->second);
                was->second = it->second;
            }
            ++it;
            ++was;
        }
    }
    if (ok) ok = RunKept(db_, commit_, "COMMIT", error);
    if (!ok) {
        std::string ignored;
        Exec(db_, "ROLLBACK", ignored);
        // What the database holds is the previous save, unless the rollback failed too: the
        // next save writes everything anew either way.
        saved_.reset();
        Debug::LogError("Preferences: saving to " + path_ + " failed (" + error +
                        "); the previous save stays");
        return false;
    }
    return true;
}

} // namespace engine

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sqlite3.h>

#include "engine/PlayerPrefs.h"
#include "tests/engine/TestSupport.h"

namespace fs = std::filesystem;
using namespace engine;
using enginetest::LogCapture;

namespace {

// A fresh folder for one test, removed afterwards.

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Size and modification time of the store's write-ahead log; it changes as a save is written.
struct LogState {
    off_t size = -1;
    timespec modified{};
    bool operator==(const LogState& o) const {
        return size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

LogState LogStateOf(const std::string& databasePath) {
    LogState state;
    struct stat info {};
    if (stat((databasePath + "-wal").c_str(), &info) == 0) {
        state.size = info.st_size;
        state.modified = info.st_mtim;
    }
    return state;
}

// What is at `path`: a file's bytes, or the names in a folder.
std::string Snapshot(const fs::path& path) {
    if (!fs::is_directory(path)) return ReadFile(path);
    std::string names = "folder:";
    for (const auto& entry : fs::directory_iterator(path)) names += " " + entry.path().string();
    return names;
}

// How many copies of the store beside it were moved aside as corrupt.
int MovedAsideCount(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("prefs.sqlite.corrupt-")) ++count;
    return count;
}

// A small tmpfs on a fresh folder, mounted in a mount namespace of this process's own
// so that nothing else sees it and it goes with the process. It takes CAP_SYS_ADMIN; whyNot()
// says what failed when it could not be had.
class SmallFileSystem {
public:
    explicit SmallFileSystem(size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes);
        if (unshare(CLONE_NEWNS) != 0)
            whyNot_ = "unshare(CLONE_NEWNS)";
        else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            whyNot_ = "making the mounts private";
        else if (mount("tmpfs", folder_.path.c_str(), "tmpfs", 0, options.c_str()) != 0)
            whyNot_ = "mounting a tmpfs";
        else
            mounted_ = true;
        if (!mounted_) whyNot_ += std::string(" failed: ") + std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (mounted_) umount2(folder_.path.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    const fs::path& path() const { return folder_.path; }
    std::string File(const std::string& name) const { return folder_.File(name); }

    // Takes up every free block with a file of its own; true when nothing is left.
    bool Fill() {
        const int fd = open(File("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return false;
        const std::string block(4096, 'f');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
        struct statvfs info {};
        return statvfs(folder_.path.c_str(), &info) == 0 && info.f_bavail == 0;
    }
    void Free() { fs::remove(File("filler")); }
    bool RemountReadOnly() {
        return mount(nullptr, folder_.path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    TempDir folder_{"prefs-disk"};
    bool mounted_ = false;
    std::string whyNot_;
};

// A set of values far larger than the small file system holds.
PrefMap ALotOfValues() {
    PrefMap values;
    for (int k = 0; k < 1000; ++k) values["big" + std::to_string(k)] = std::string(1024, 'b');
    return values;
}

// What the next start of the game reads: the store when it opens, else a read-only look.
PrefMap WhatTheNextStartReads(const std::string& path) {
    if (auto store = SqlitePrefsStore::Open(path)) return store->Load();
    return SqlitePrefsStore::LoadReadOnly(path).value_or(PrefMap{});
}

struct PlayerPrefsFixture : ::testing::Test {
    Engine engine;
};

} // namespace

TEST_F(PlayerPrefsFixture, EachTypeRoundTripsAndMissingKeysGiveTheDefault) {
    PlayerPrefs::SetInt("coins", -42);
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetString("name", "ana");
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), -42);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "ana");
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
}

TEST_F(PlayerPrefsFixture, AKeyReadAsAnotherTypeGivesTheDefault) {
    PlayerPrefs::SetInt("int", 5);
    PlayerPrefs::SetFloat("float", 5.0f);
    PlayerPrefs::SetString("string", "5");
    for (const char* key : {"int", "float", "string"}) {
        const std::string k = key;
        EXPECT_EQ(PlayerPrefs::GetInt(k, -1), k == "int" ? 5 : -1) << k;
        EXPECT_EQ(PlayerPrefs::GetFloat(k, -1.0f), k == "float" ? 5.0f : -1.0f) << k;
        EXPECT_EQ(PlayerPrefs::GetString(k, "-"), k == "string" ? "5" : "-") << k;
    }
    // Setting another type replaces the old one.
    PlayerPrefs::SetString("int", "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("int", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("int"), "now text");
}

TEST_F(PlayerPrefsFixture, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::DeleteKey("never there");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::Save();
    EXPECT_TRUE(static_cast<MemoryPrefsStore&>(PlayerPrefs::store()).saved().empty());
}

TEST_F(PlayerPrefsFixture, ValuesReachTheStoreOnlyOnSave) {
    auto& store = static_cast<MemoryPrefsStore&>(PlayerPrefs::store());
    PlayerPrefs::SetInt("coins", 10);
    EXPECT_TRUE(store.saved().empty());
    PlayerPrefs::Save();
    EXPECT_EQ(store.saved(), (PrefMap{{"coins", 10}}));
    PlayerPrefs::Save(); // nothing changed: nothing written
    EXPECT_EQ(store.saveCount(), 1);
}

TEST_F(PlayerPrefsFixture, OnlyARealChangeMakesTheNextSaveWrite) {
    auto& store = static_cast<MemoryPrefsStore&>(PlayerPrefs::store());
    PlayerPrefs::SetInt("coins", 10);
    PlayerPrefs::SetString("name", "ana");
    PlayerPrefs::Save();
    ASSERT_EQ(store.saveCount(), 1);

    struct Case {
        const char* what;
        void (*change)();
        bool writes;
    };
    const Case cases[] = {
        {"the same int", [] { PlayerPrefs::SetInt("coins", 10); }, false},
        {"the same string", [] { PlayerPrefs::SetString("name", "ana"); }, false},
        {"a missing key deleted", [] { PlayerPrefs::DeleteKey("missing"); }, false},
        {"another int", [] { PlayerPrefs::SetInt("coins", 11); }, true},
        {"the same number as another type", [] { PlayerPrefs::SetFloat("coins", 11.0f); }, true},
        {"a new key", [] { PlayerPrefs::SetString("team", "red"); }, true},
        {"a key deleted", [] { PlayerPrefs::DeleteKey("team"); }, true},
    };
    for (const Case& c : cases) {
        const int before = store.saveCount();
        const uint64_t version = PlayerPrefs::version();
        c.change();
        // What is kept against the version must be worked out again exactly on a real change.
        EXPECT_EQ(PlayerPrefs::version() != version, c.writes) << c.what;
        PlayerPrefs::Save();
        EXPECT_EQ(store.saveCount(), before + (c.writes ? 1 : 0)) << c.what;
    }
    EXPECT_EQ(store.saved(), (PrefMap{{"coins", 11.0f}, {"name", "ana"}}));
}

TEST_F(PlayerPrefsFixture, TheVersionRisesWithAClearingAndANewStore) {
    PlayerPrefs::SetInt("coins", 10);
    uint64_t version = PlayerPrefs::version();
    PlayerPrefs::DeleteAll();
    EXPECT_NE(PlayerPrefs::version(), version) << "everything deleted";
    version = PlayerPrefs::version();
    PlayerPrefs::SetStore(std::make_unique<MemoryPrefsStore>(PrefMap{{"coins", 10}}));
    EXPECT_NE(PlayerPrefs::version(), version) << "a store read";
}

TEST(PlayerPrefsTest, AnEndedEnginesVersionIsNotTheNextOnes) {
    uint64_t version = 0;
    {
        Engine engine;
        PlayerPrefs::SetInt("coins", 10);
        version = PlayerPrefs::version();
        engine.Shutdown();
    }
    Engine next;
    EXPECT_NE(PlayerPrefs::version(), version) << "before the next engine's values are read";
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0);
    EXPECT_NE(PlayerPrefs::version(), version);
    next.Shutdown();
}

TEST(SqlitePrefsStoreTest, EveryTypeAndAwkwardTextRoundTrip) {
    TempDir folder{"prefs-test"};
    const PrefMap values = {
        {"coins", int32_t{-2147483647 - 1}},
        {"volume", 0.1f},
        {"record", std::string("zero\0byte\xff", 10)},
        {"empty", std::string()},
        {"it's'); DROP TABLE prefs; --", std::string("\"quoted\"")},
    };
    {
        auto store = SqlitePrefsStore::Open(folder.File("prefs.sqlite"));
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->Save(values));
        EXPECT_EQ(store->Load(), values);
    }
    auto reopened = SqlitePrefsStore::Open(folder.File("prefs.sqlite"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->Load(), values);
    ASSERT_TRUE(reopened->Save({{"only", 1}}));
    EXPECT_EQ(reopened->Load(), (PrefMap{{"only", 1}}));
}

// A file with no save in it is switched to the log without a rollback journal (three syncs
// fewer on a first start); a database with rows keeps the journal for its switch, and its rows.
TEST(SqlitePrefsStoreTest, OnlyAFileWithNoSaveIsSwitchedToTheLogWithoutAJournal) {
    const struct {
        const char* what;
        bool file, rows;
        bool journal;
    } cases[] = {
        {"no file", false, false, false},
        {"an empty file", true, false, false},
        {"a database with rows and a rollback journal", true, true, true},
    };
    for (const auto& c : cases) {
        TempDir folder{"prefs-test"};
        const std::string path = folder.File("prefs.sqlite");
        if (c.file) std::ofstream(path, std::ios::binary);
        if (c.rows) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db,
                                   "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind "
                                   "INTEGER NOT NULL, value); INSERT INTO prefs VALUES ('a', 0, 1)",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        const int watch = inotify_init1(IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, folder.path.c_str(), IN_CREATE), 0);
        auto store = SqlitePrefsStore::Open(path);
        bool journal = false;
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;) {
            for (char* at = events; at < events + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && std::string(event->name) == "prefs.sqlite-journal")
                    journal = true;
                at += sizeof(inotify_event) + event->len;
            }
        }
        close(watch);
        ASSERT_NE(store, nullptr) << c.what;
        EXPECT_EQ(journal, c.journal) << c.what;
        // The switch is in the file itself before the first save: its header names the log.
        const std::string bytes = ReadFile(path);
        ASSERT_GE(bytes.size(), 100u) << c.what;
        EXPECT_EQ(bytes[18], 2) << c.what;
        EXPECT_EQ(bytes[19], 2) << c.what;
        const PrefMap before = c.rows ? PrefMap{{"a", 1}} : PrefMap{};
        EXPECT_EQ(store->Load(), before) << c.what;
        ASSERT_TRUE(store->Save({{"b", 2}})) << c.what;
        EXPECT_EQ(WhatTheNextStartReads(path), (PrefMap{{"b", 2}})) << c.what;
    }
}

// A store writes only what differs from what it last saved or read, so every kind of change
// between two saves must reach the file: a reopened store reads each save exactly.
TEST(SqlitePrefsStoreTest, EachSaveReachesTheFileWhateverChangedSinceTheLast) {
    TempDir folder{"prefs-test"};
    const std::string path = folder.File("prefs.sqlite");
    const PrefMap first = {{"a", 1}, {"b", std::string("bee")}, {"c", 0.5f}, {"d", 4}};
    const struct {
        const char* what;
        PrefMap values;
    } saves[] = {
        {"nothing changed", first},
        {"one value changed", {{"a", 2}, {"b", std::string("bee")}, {"c", 0.5f}, {"d", 4}}},
        {"a key's type changed", {{"a", 2}, {"b", 7}, {"c", 0.5f}, {"d", 4}}},
        {"the first and last removed", {{"b", 7}, {"c", 0.5f}}},
        {"keys added before, between and after",
         {{"0", 0}, {"b", 7}, {"bb", 1}, {"c", 0.5f}, {"z", 9}}},
        {"everything removed", {}},
        {"everything back", first},
    };
    auto store = SqlitePrefsStore::Open(path);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->Save(first));
    for (const auto& save : saves) {
        ASSERT_TRUE(store->Save(save.values)) << save.what;
        EXPECT_EQ(WhatTheNextStartReads(path), save.values) << save.what;
    }
    // A store that read the file goes on from what it read.
    store.reset();
    store = SqlitePrefsStore::Open(path);
    ASSERT_EQ(store->Load(), first);
    const PrefMap after = {{"a", 1}, {"b", std::string("bee")}, {"c", 0.25f}};
    ASSERT_TRUE(store->Save(after));
    EXPECT_EQ(WhatTheNextStartReads(path), after);
}

TEST(SqlitePrefsStoreTest, UnsavedValuesAreWrittenWhenTheEngineEnds) {
    TempDir folder{"prefs-test"};
    const std::string path = folder.File("prefs.sqlite");
    {
        Engine engine;
        PlayerPrefs::SetStore(SqlitePrefsStore::Open(path));
        PlayerPrefs::SetInt("coins", 3);
    }
    Engine engine;
    PlayerPrefs::SetStore(SqlitePrefsStore::Open(path));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 3);
}

// A file that is not our database is moved aside, and a fresh store takes its place.
TEST(SqlitePrefsStoreTest, AnUnusableFileIsMovedAside) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"garbage",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary) << std::string(4096, '\x5a');
         }},
        {"a foreign table",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs (something)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a damaged page",
         [](const std::string& path) {
             {
                 auto store = SqlitePrefsStore::Open(path);
                 store->Save({{"coins", 250}, {"name", std::string("ana")}});
             }
             // The prefs table's first page follows the schema's: scribble over it.
             std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(4096);
             file << std::string(4096, '\x5a');
         }},
    };
    for (const Case& c : cases) {
        TempDir folder{"prefs-test"};
        const std::string path = folder.File("prefs.sqlite");
        c.make(path);
        const std::string before = ReadFile(path);

        LogCapture log;
        auto store = SqlitePrefsStore::Open(path);
        ASSERT_NE(store, nullptr) << c.what;
        EXPECT_EQ(log.errors.size(), 1u) << c.what;
        EXPECT_TRUE(store->Load().empty()) << c.what;
        EXPECT_TRUE(store->Save({{"fresh", 1}})) << c.what;
        EXPECT_EQ(store->Load(), (PrefMap{{"fresh", 1}})) << c.what;

        int movedAside = 0;
        for (const auto& entry : fs::directory_iterator(folder.path)) {
            if (!entry.path().filename().string().starts_with("prefs.sqlite.corrupt-")) continue;
            ++movedAside;
            EXPECT_EQ(ReadFile(entry.path()), before) << c.what;
        }
        EXPECT_EQ(movedAside, 1) << c.what;
    }
}

// Failures that say nothing about the save: Open gives none and leaves what it found exactly as
// it was, and a read-only look gets what the save holds where that can be had.
TEST(SqlitePrefsStoreTest, AFailureThatIsNotDamageLeavesTheFileAsItIs) {
    const PrefMap saved = {{"coins", 250}, {"name", std::string("ana")}};
    struct Case {
        const char* what;
        // Puts what Open meets at `path`; returns a connection to keep open meanwhile, if any.
        sqlite3* (*make)(const std::string& path, const PrefMap& values);
        bool readable;
    };
    const Case cases[] = {
        {"another connection holds it",
         [](const std::string& path, const PrefMap& values) {
             SqlitePrefsStore::Open(path)->Save(values);
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr,
                          nullptr);
             return db;
         },
         true},
        {"a folder stands in its place",
         [](const std::string& path, const PrefMap&) {
             fs::create_directory(path);
             std::ofstream(path + "/kept") << "kept";
             return static_cast<sqlite3*>(nullptr);
         },
         false},
    };
    for (const Case& c : cases) {
        TempDir folder{"prefs-test"};
        const std::string path = folder.File("prefs.sqlite");
        sqlite3* holder = c.make(path, saved);
        const std::string before = Snapshot(path);

        LogCapture log;
        EXPECT_EQ(SqlitePrefsStore::Open(path), nullptr) << c.what;
        EXPECT_EQ(log.errors.size(), 1u) << c.what;
        EXPECT_TRUE(Snapshot(path) == before) << c.what << ": changed";
        EXPECT_EQ(MovedAsideCount(folder.path), 0) << c.what;
        EXPECT_EQ(SqlitePrefsStore::LoadReadOnly(path),
                  c.readable ? std::optional(saved) : std::nullopt)
            << c.what;
        sqlite3_close(holder);
    }
}

// A good save on a disk that takes no write now (full, or mounted read-only) is not moved aside,
// and a read-only look still gets it.
TEST(SqlitePrefsStoreTest, ASaveOnADiskThatTakesNoWriteIsLeftAsItIs) {
    const PrefMap saved = {{"coins", 250}, {"name", std::string("ana")}};
    struct Case {
        const char* what;
        bool (*spoil)(SmallFileSystem& disk);
    };
    const Case cases[] = {
        {"a full disk", [](SmallFileSystem& disk) { return disk.Fill(); }},
        {"a read-only disk", [](SmallFileSystem& disk) { return disk.RemountReadOnly(); }},
    };
    for (const Case& c : cases) {
        SmallFileSystem disk(256 * 1024);
        if (!disk.mounted()) GTEST_SKIP() << "no small file system to spoil: " << disk.whyNot();
        const std::string path = disk.File("prefs.sqlite");
        ASSERT_TRUE(SqlitePrefsStore::Open(path)->Save(saved)) << c.what;
        ASSERT_TRUE(c.spoil(disk)) << c.what;
        const std::string before = ReadFile(path);

        LogCapture log;
        EXPECT_EQ(SqlitePrefsStore::Open(path), nullptr) << c.what;
        EXPECT_EQ(log.errors.size(), 1u) << c.what;
        EXPECT_TRUE(ReadFile(path) == before) << c.what << ": changed";
        EXPECT_EQ(MovedAsideCount(disk.path()), 0) << c.what;
        EXPECT_EQ(SqlitePrefsStore::LoadReadOnly(path), saved) << c.what;
    }
}

// A save that runs out of disk fails whole, and the one before it is what the next start reads,
// whether the disk is still full then or not.
TEST(SqlitePrefsStoreTest, ASaveThatFillsTheDiskFailsAndThePreviousStays) {
    SmallFileSystem disk(256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no small file system to fill: " << disk.whyNot();
    const std::string path = disk.File("prefs.sqlite");
    const PrefMap previous = {{"coins", 250}, {"name", std::string("ana")}};
    {
        auto store = SqlitePrefsStore::Open(path);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->Save(previous));
        ASSERT_TRUE(disk.Fill());
        LogCapture log;
        EXPECT_FALSE(store->Save(ALotOfValues()));
        EXPECT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(store->Load(), previous);
    }
    EXPECT_EQ(WhatTheNextStartReads(path), previous) << "on the full disk";
    disk.Free();
    EXPECT_EQ(WhatTheNextStartReads(path), previous) << "with room again";
}

// Past a file-size limit a write fails with EFBIG once SIGXFSZ is ignored, as the game does: the
// save fails whole, the process goes on, and the previous save is what the next start reads.
TEST(SqlitePrefsStoreTest, ASaveOverTheFileSizeLimitFailsAndThePreviousStays) {
    TempDir folder{"prefs-test"};
    const std::string path = folder.File("prefs.sqlite");
    const PrefMap previous = {{"coins", 250}, {"name", std::string("ana")}};
    ASSERT_TRUE(SqlitePrefsStore::Open(path)->Save(previous));

    enum Outcome { kAsExpected, kNoStore, kSaved, kLostThePrevious };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        auto store = SqlitePrefsStore::Open(path);
        if (store == nullptr) _exit(kNoStore);
        const rlim_t bytes = 64 * 1024;
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        if (store->Save(ALotOfValues())) _exit(kSaved);
        if (store->Load() != previous) _exit(kLostThePrevious);
        store.reset();
        _exit(kAsExpected);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kAsExpected);
    EXPECT_EQ(WhatTheNextStartReads(path), previous);
}

// After a save that failed the store can't know which of its rows the file holds: the next save,
// with only one value changed from the failed one, must still bring the whole set to the file.
TEST(SqlitePrefsStoreTest, TheSaveAfterAFailedOneWritesTheWholeSet) {
    TempDir folder{"prefs-test"};
    const std::string path = folder.File("prefs.sqlite");
    const PrefMap previous = {{"coins", 250}, {"name", std::string("ana")}};
    ASSERT_TRUE(SqlitePrefsStore::Open(path)->Save(previous));
    PrefMap next = ALotOfValues();
    next["coins"] = 300;

    enum Outcome { kAsExpected, kNoStore, kSaved, kNotSavedAfter };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        auto store = SqlitePrefsStore::Open(path);
        if (store == nullptr || store->Load() != previous) _exit(kNoStore);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit small{64 * 1024, limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
        if (store->Save(ALotOfValues())) _exit(kSaved);
        setrlimit(RLIMIT_FSIZE, &limit);
        if (!store->Save(next)) _exit(kNotSavedAfter);
        store.reset();
        _exit(kAsExpected);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), kAsExpected);
    EXPECT_EQ(WhatTheNextStartReads(path), next);
}

// A store keeps its statements from one save to the next: a save refused while another
// connection holds the database fails whole, and the saves after it, by the same store, each
// reach the file exactly.
TEST(SqlitePrefsStoreTest, SavesAfterOneThatWasLockedOutReachTheFile) {
    TempDir folder{"prefs-test"};
    const std::string path = folder.File("prefs.sqlite");
    const PrefMap first = {{"a", 1}, {"b", std::string("bee")}};
    auto store = SqlitePrefsStore::Open(path);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->Save(first));

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        EXPECT_FALSE(store->Save({{"a", 2}}));
        EXPECT_EQ(log.errors.size(), 1u);
    }
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(WhatTheNextStartReads(path), first);

    // A value changed and then changed back, a row removed and added again.
    const PrefMap later[] = {
        {{"a", 2}, {"c", 0.5f}},
        {{"a", 1}, {"c", 0.5f}},
        {{"a", 1}, {"b", std::string("bee")}, {"c", 0.25f}},
        {{"b", 3}},
    };
    for (const PrefMap& values : later) {
        ASSERT_TRUE(store->Save(values));
        EXPECT_EQ(WhatTheNextStartReads(path), values);
    }
}

TEST(SqlitePrefsStoreTest, AFolderThatCantHoldTheStoreGivesNone) {
    LogCapture log;
    EXPECT_EQ(SqlitePrefsStore::Open("/nonexistent-folder/prefs.sqlite"), nullptr);
    EXPECT_EQ(log.errors.size(), 1u);

    Engine engine;
    PlayerPrefs::SetStore(nullptr); // the game goes on with an in-memory store
    PlayerPrefs::SetInt("coins", 1);
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1);
}

// A child process saves large batches in a loop and is killed while a save is under way; the
// database then holds one whole generation, never a mix.
TEST(SqlitePrefsStoreTest, AProcessKilledDuringASaveLeavesOneWholeState) {
    TempDir folder{"prefs-test"};
    const std::string path = folder.File("prefs.sqlite");
    constexpr int kKeys = 2000;
    auto generation = [](int gen) {
        PrefMap values;
        const std::string text = "generation " + std::to_string(gen) + std::string(64, '.');
        for (int k = 0; k < kKeys; ++k) values["key" + std::to_string(k)] = text;
        values["generation"] = gen;
        return values;
    };
    int saved = 0;
    {
        auto store = SqlitePrefsStore::Open(path);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->Save(generation(saved)));
    }

    for (int round = 0; round < 4; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            auto store = SqlitePrefsStore::Open(path);
            if (store == nullptr) _exit(1);
            int gen = std::get<int32_t>(store->Load().at("generation"));
            for (;;) {
                const PrefMap next = generation(++gen);
                const char begun = 's';
                if (write(pipeFds[1], &begun, 1) != 1) _exit(2);
                store->Save(next);
            }
        }
        close(pipeFds[1]);
        // Let `round` saves complete; once the next one has begun, wait until it reaches the
        // disk (its log file changes) and kill the child there.
        int begun = 0;
        char c = 0;
        while (begun <= round && read(pipeFds[0], &c, 1) == 1) ++begun;
        const LogState before = LogStateOf(path);
        int status = 0;
        bool ended = false;
        while (LogStateOf(path) == before && !ended) ended = waitpid(child, &status, WNOHANG) != 0;
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
        while (read(pipeFds[0], &c, 1) == 1) ++begun;
        close(pipeFds[0]);

        auto store = SqlitePrefsStore::Open(path);
        ASSERT_NE(store, nullptr);
        const PrefMap found = store->Load();
        ASSERT_TRUE(found.contains("generation"));
        const int gen = std::get<int32_t>(found.at("generation"));
        // Saves before the last one begun are complete; the last one may or may not be.
        EXPECT_TRUE(gen == saved + begun - 1 || gen == saved + begun)
            << "round " << round << ": generation " << gen << " after " << begun
            << " saves begun from " << saved;
        EXPECT_TRUE(found == generation(gen)) << "round " << round << ": a mixed state";
        saved = gen;
    }
}

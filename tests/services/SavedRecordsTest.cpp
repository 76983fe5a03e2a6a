/*
 * Exercises saving and loading of typed records through PersistentStorageGameServices on top of
 * the PlayerPrefs entries. A test registers a shared record under a key, changes it through its
 * own pointer, calls SaveAll, and then builds a second storage over the same prefs to act as the
 * next run of the game. Since PlayerPrefs is reached through static calls, a storage made later
 * sees what an earlier one saved, and tests can also plant or damage entries directly. The last
 * test swaps in a SQLite store to carry a record across two engine lifetimes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/PrefsStore.h"
#include "services/BuildKeys.h"
#include "services/Crypto.h"
#include "services/PersistentStorageGameServices.h"

using namespace MarrowgateUtils;
using engine::PlayerPrefs;

namespace {

struct Inner {
    static constexpr const char* RECORD_NAME = "Inner";
    std::string label = "x";
    std::vector<int32_t> numbers;
    // The same field list serves writing and reading. The string passed with each field becomes
    // its XML element name, so renaming one changes the saved text and not just the code.
    template <class V>
    void Visit(V& v) {
        v("label", label);
        v("numbers", numbers);
    }
};

struct GameRecord {
    // This name, not the struct's, is the root element of the saved XML: the text begins with
    // <Memento>. Reading refuses a root that belongs to another class.
    static constexpr const char* RECORD_NAME = "Memento";
    int32_t height = 0;
    float score = 0;
    bool tutorialDone = false;
    Inner inner;
    SerializableDictionary<std::string, int32_t> counts;
    // Values of mixed types in one map, where each entry has to carry its type into the XML as
    // well as its value.
    SerializableDictionary<std::string, BoxedValue> anything;
    template <class V>
    void Visit(V& v) {
        v("height", height);
        v("score", score);
        v("tutorialDone", tutorialDone);
        v("inner", inner);
        v("counts", counts);
        v("anything", anything);
    }
};

struct OtherRecord {
    static constexpr const char* RECORD_NAME = "Other";
    int32_t n = 0;
    template <class V>
    void Visit(V& v) {
        v("n", n);
    }
};

// Alike in content to OtherRecord.
struct Renamed {
    // The only difference from OtherRecord. With n at 5 the two produce <Other><n>5</n></Other>
    // and <Renamed><n>5</n></Renamed>.
    static constexpr const char* RECORD_NAME = "Renamed";
    int32_t n = 0;
    template <class V>
    void Visit(V& v) {
        v("n", n);
    }
};

struct StorageFixture : ::testing::Test {
    // Members are built in declaration order and destroyed in reverse, so the engine exists before
    // the storage is made and outlives it.
    engine::Engine engine;
    std::unique_ptr<PersistentStorageGameServices> storage = Make();

    // Each call gives a storage with no records in memory, which has to rely on what the prefs
    // hold. That is how the tests stand in for a restart.
    static std::unique_ptr<PersistentStorageGameServices> Make() {
        return std::make_unique<PersistentStorageGameServices>(
            nullptr, std::make_unique<PersistentStorageLocal>());
    }

    // The owner pattern every saved-data owner follows.
    template <class T>
    std::shared_ptr<T> LoadOrFresh(IPersistentStorage& s, const std::string& key, int version,
                                   bool localOnly = false) {
        // HasKey comes first because GetKeyVersion only reads the low bits and vouches for
        // nothing. A record that fails either check is never loaded.
        if (s.HasKey(key) && s.GetKeyVersion(key) == version) return s.Load<T>(key, localOnly);
        auto fresh = std::make_shared<T>();
        // Registering the fresh record under the same key means the next SaveAll replaces the
        // rejected data and stamps it with the current version.
        s.Register(key, fresh, version, localOnly);
        return fresh;
    }
};

std::shared_ptr<GameRecord> Sample() {
    auto r = std::make_shared<GameRecord>();
    r->height = 42;
    // 0.1 has no exact binary form, so comparing it for equality after loading shows that the text
    // keeps enough digits to restore the same float.
    r->score = 0.1f;
    r->tutorialDone = true;
    // Holds the characters XML must escape, so a missing escape or unescape shows up as a changed
    // label or a record that cannot be read.
    r->inner.label = "a<b>&\"c\"";
    r->inner.numbers = {3, -1, 7};
    r->counts = {{"coins", 10}, {"gems", 2}};
    // One entry for each boxed type used here, including the empty one. The value 1 << 40 is
    // 1099511627776, which does not fit in 32 bits, so it would be damaged if it were read back as
    // an int32.
    r->anything = {{"flag", true},  {"small", int32_t{-5}},        {"big", int64_t{1} << 40},
                   {"ratio", 2.5f}, {"name", std::string("crew")}, {"none", std::monostate{}}};
    return r;
}

} // namespace

TEST_F(StorageFixture, ARecordIsStoredAsThreeSignedEntriesAndReadsBackTheSame) {
    auto saved = Sample();
    storage->Register("GAMEDATA", saved, 8, false);
    storage->SaveAll();

    // The version entry packs the save format above the low 16 bits and the owner's version into
    // them: 1 * 65536 + 8 = 65544.
    EXPECT_EQ(PlayerPrefs::GetInt("GAMEDATA_v"), 65544);
    // An HMAC-SHA256 is 32 bytes, and Base64 turns each started group of 3 bytes into 4
    // characters: 11 groups give 44.
    EXPECT_EQ(PlayerPrefs::GetString("GAMEDATA_i").size(), 44u);
    const std::string data = PlayerPrefs::GetString("GAMEDATA");
    EXPECT_EQ(
        data.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
    auto xml = Crypto::Gunzip(*Crypto::Base64Decode(data), 1 << 20);
    ASSERT_TRUE(xml);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. It pins both the root name and height as the first field visited.
    EXPECT_EQ(xml->rfind("<Memento><height>42</height>", 0), 0u) << *xml;
    // Looks for the item anywhere in the text, because the order in which a map lists its entries
    // is not fixed.
    EXPECT_NE(
        xml->find("<item><key><string>coins</string></key><value><int>10</int></value></item>"),
        std::string::npos);

    // A new run reads the record back.
    auto next = Make();
    auto loaded = LoadOrFresh<GameRecord>(*next, "GAMEDATA", 8);
    EXPECT_EQ(loaded->height, 42);
    EXPECT_EQ(loaded->score, 0.1f);
    EXPECT_TRUE(loaded->tutorialDone);
    EXPECT_EQ(loaded->inner.label, "a<b>&\"c\"");
    EXPECT_EQ(loaded->inner.numbers, (std::vector<int32_t>{3, -1, 7}));
    EXPECT_EQ(loaded->counts, saved->counts);
    EXPECT_EQ(loaded->anything, saved->anything); // boxed values keep their types
}

TEST_F(StorageFixture, TamperingOrAnotherVersionGivesFreshDefaults) {
    storage->Register("GAMEDATA", Sample(), 8, false);
    storage->SaveAll();
    const std::string data = PlayerPrefs::GetString("GAMEDATA");
    const std::string sig = PlayerPrefs::GetString("GAMEDATA_i");
    // Takes its argument by copy, leaving the good entry intact, and picks B when the middle
    // character is already A, so the result always differs from the input.
    auto flip = [](std::string s) {
        s[s.size() / 2] = s[s.size() / 2] == 'A' ? 'B' : 'A';
        return s;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        int ownerVersion;
    };
    const Case cases[] = {
        {"one character of the record", [&] { PlayerPrefs::SetString("GAMEDATA", flip(data)); }, 8},
        {"one character of the signature", [&] { PlayerPrefs::SetString("GAMEDATA_i", flip(sig)); },
         8},
        {"save format 2", [&] { PlayerPrefs::SetInt("GAMEDATA_v", 2 * 65536 + 8); }, 8},
        {"the owner moved on to version 9", [] {}, 9},
    };
    // All three entries are put back before each case, so exactly one thing is wrong at a time.
    // Sample() has a height of 42, so a height of 0 can only come from a fresh record.
    for (const Case& c : cases) {
        PlayerPrefs::SetString("GAMEDATA", data);
        PlayerPrefs::SetString("GAMEDATA_i", sig);
        PlayerPrefs::SetInt("GAMEDATA_v", 65544);
        c.change();
        auto s = Make();
        auto r = LoadOrFresh<GameRecord>(*s, "GAMEDATA", c.ownerVersion);
        EXPECT_EQ(r->height, 0) << c.what;
    }
    // 2 * 65536 + 8 is 131080. The foreign format makes HasKey refuse the record, while the low 16
    // bits still read as 8.
    PlayerPrefs::SetInt("GAMEDATA_v", 2 * 65536 + 8);
    EXPECT_FALSE(Make()->HasKey("GAMEDATA"));
    EXPECT_EQ(Make()->GetKeyVersion("GAMEDATA"), 8); // the low bits, with no validity check
}

TEST_F(StorageFixture, LocalOnlyRecordsStayOnTheDeviceAndOutOfTheCloudValues) {
    auto settings = std::make_shared<OtherRecord>();
    settings->n = 3;
    storage->Register("SETTINGS", settings, 1, true);
    storage->Register("GAMEDATA", Sample(), 8, false);
    storage->SaveAll();
    // Both records went through the same SaveAll, so the local-only flag given to Register is what
    // keeps SETTINGS out of values(). The load from a new storage shows it still reached the
    // device.
    EXPECT_EQ(storage->values().count("SETTINGS"), 0u);
    EXPECT_EQ(storage->values().count("GAMEDATA"), 1u);
    EXPECT_EQ(Make()->Load<OtherRecord>("SETTINGS", true)->n, 3);
}

TEST_F(StorageFixture, LoadingANeverSavedKeyRegistersAFreshRecordAtVersionZero) {
    auto r = storage->Load<OtherRecord>("NEVER", false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->n, 0);
    // The storage shares the record it handed out, so a later change through this pointer is
    // picked up by SaveAll without another call to Register.
    r->n = 5;
    storage->SaveAll();
    // Format 1 in the high bits and owner version 0 in the low ones: 1 * 65536 + 0.
    EXPECT_EQ(PlayerPrefs::GetInt("NEVER_v"), 65536);
    EXPECT_EQ(Make()->Load<OtherRecord>("NEVER", false)->n, 5);
}

TEST_F(StorageFixture, ASecondRegistrationOfAKeyReplacesTheFirst) {
    auto first = std::make_shared<OtherRecord>();
    first->n = 1;
    auto second = std::make_shared<OtherRecord>();
    second->n = 2;
    storage->Register("K", first, 1, false);
    storage->Register("K", second, 1, false);
    storage->SaveAll();
    EXPECT_EQ(Make()->Load<OtherRecord>("K", false)->n, 2);
}

TEST_F(StorageFixture, TheABRecordAndMetadataAreAlwaysOnTheDevice) {
    // Nothing has called SaveAll yet, so making a storage is enough for this key to exist.
    EXPECT_TRUE(Make()->HasKey("AB_TESTING_VERSION"));
    EXPECT_EQ(storage->GetSavedABVersion(), 0);
    storage->SetMetadata("appVersion", std::string("1.0.27"));
    storage->SaveAll();
    auto next = Make();
    // Metadata is available as soon as the new storage is built, with no Load call for it.
    ASSERT_EQ(next->metadata().count("appVersion"), 1u);
    EXPECT_EQ(std::get<std::string>(next->metadata().at("appVersion")), "1.0.27");
}

TEST_F(StorageFixture, RecordTextOutsideTheClosedListIsRefused) {
    struct Case {
        const char* xml;
        bool readable;
    };
    const Case cases[] = {
        {"<Other><n>4</n></Other>", true},
        {"<Other><n>four</n></Other>", false},
        {"<Memento><n>4</n></Memento>", false}, // another class
        {"<!DOCTYPE Other [<!ENTITY e \"9\">]><Other><n>&e;</n></Other>", false},
        // Refused for the document type alone, whatever the body holds.
        {"<!DOCTYPE Other [<!ENTITY e \"9\">]><Other><n>4</n></Other>", false},
        {"<!DOCTYPE Other><Other><n>4</n></Other>", false},
        {"<Other><n>4</n>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordFromXml<OtherRecord>(c.xml).has_value(), c.readable) << c.xml;
    // A boxed value's element name selects its type. A name outside the accepted set makes the
    // whole record unreadable; the item is not merely dropped.
    auto boxed = RecordFromXml<GameRecord>(
        "<Memento><anything><item><key><string>k</string></key><value><System.IO.File>x"
        "</System.IO.File></value></item></anything></Memento>");
    EXPECT_FALSE(boxed.has_value());
}

TEST_F(StorageFixture, ASignedRecordWithADocumentTypeGivesAFreshOneWithAWarning) {
    std::vector<std::string> warnings;
    auto previous = engine::Debug::SetSink([&](engine::LogType t, std::string_view m) {
        if (t == engine::LogType::Warning) warnings.emplace_back(m);
    });
    // Signed as the game signs, so only the document type can make it fail.
    const std::string xml = "<!DOCTYPE Other [<!ENTITY big \"lots\">]><Other><n>4</n></Other>";
    const std::string data = Crypto::Base64Encode(Crypto::Gzip(xml));
    PlayerPrefs::SetString("OTHER", data);
    PlayerPrefs::SetString(
        "OTHER_i", Crypto::Base64Encode(Crypto::HmacSha256(BuildKeys::LOCAL_SAVE_KEY, data)));
    PlayerPrefs::SetInt("OTHER_v", PersistentStorageLocal::MakeFullVersion(1));
    auto s = Make();
    // HasKey accepts the entry because its signature and format are right. The XML is only parsed
    // in Load, so that is where the refusal and the warning arise.
    ASSERT_TRUE(s->HasKey("OTHER"));
    auto r = s->Load<OtherRecord>("OTHER", false);
    engine::Debug::SetSink(std::move(previous));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->n, 0);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "Record OTHER could not be read; starting from a fresh one"),
              warnings.end());
}

TEST_F(StorageFixture, EmptyMapsRoundTrip) {
    auto r = std::make_shared<GameRecord>();
    storage->Register("EMPTY", r, 1, false);
    storage->SaveAll();
    auto back = Make()->Load<GameRecord>("EMPTY", false);
    EXPECT_TRUE(back->counts.empty());
    EXPECT_TRUE(back->anything.empty());
}

// Compares the compressed bytes, not just the XML, so a change to field order, number formatting,
// compression settings or a time stamp in the gzip header would fail here.
TEST_F(StorageFixture, ASavedRecordIsWrittenAsTheSameBytesEveryTime) {
    // What earlier builds wrote for this record; saves must stay readable and comparable.
    const std::string expected =
        "H4sIAAAAAAACA7PxzMtLLbKzyUlMSs2xSy5KLVdQyymxNldLL7G20YeI2uSV5ialFhXb2WTmldgZ2"
        "uiDKDDbyACJo2tsAOPqw3XoQ8wHAFC+ciJnAAAA";
    auto fixed = std::make_shared<Inner>();
    fixed->label = "crew <7>";
    fixed->numbers = {1, 20, -300};
    auto other = std::make_shared<OtherRecord>();
    storage->Register("FIXED", fixed, 2, false);
    storage->Register("OTHER", other, 1, false);
    for (int32_t n : {1, 2, 3}) {
        other->n = n; // another record encoded between saves of this one
        storage->SaveAll();
        EXPECT_EQ(PlayerPrefs::GetString("FIXED"), expected) << "save " << n;
    }
}

TEST_F(StorageFixture, ASaveThatChangesNothingWritesNothing) {
    // A memory store of its own lets the test count saves. The storage is rebuilt after the swap
    // so that it starts from this store and not from the one the fixture began with.
    PlayerPrefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    auto& device = static_cast<engine::MemoryPrefsStore&>(PlayerPrefs::store());
    storage = Make();
    auto record = std::make_shared<OtherRecord>();
    storage->Register("GAMEDATA", record, 8, false);
    storage->SaveAll();
    // The first save has to write, so its count is taken as the baseline and later saves are
    // measured against it.
    const int written = device.saveCount();
    storage->SaveAll();
    storage->SaveAll();
    EXPECT_EQ(device.saveCount(), written);

    record->n = 5; // a real change is written, once
    storage->SaveAll();
    storage->SaveAll();
    // One changed record raises the count by one, although both its data and its signature change,
    // and the second SaveAll adds nothing.
    EXPECT_EQ(device.saveCount(), written + 1);
    EXPECT_EQ(Make()->Load<OtherRecord>("GAMEDATA", false)->n, 5);
}

// Saves skip the text of a record that did not change: every kind of field changed in place must
// still reach the device, and changed back it is written as it was before.
TEST_F(StorageFixture, EveryChangeInPlaceIsSavedAndAChangeBackWritesTheEarlierBytes) {
    struct Case {
        // Each undo must restore exactly what its change altered, since all cases run in turn on
        // the same record.
        const char* what;
        std::function<void(GameRecord&)> change, undo;
    };
    // The last two cases catch a change check that compares too loosely: -5 as int32 and as int64
    // are equal numbers, and an empty value and false are easily confused, yet each pair is
    // written with different types. Adding "stars" with 0 likewise catches treating a zero entry
    // as an absent one.
    const Case cases[] = {
        {"int", [](GameRecord& r) { r.height = 43; }, [](GameRecord& r) { r.height = 42; }},
        {"float", [](GameRecord& r) { r.score = 0.2f; }, [](GameRecord& r) { r.score = 0.1f; }},
        {"bool", [](GameRecord& r) { r.tutorialDone = false; },
         [](GameRecord& r) { r.tutorialDone = true; }},
        {"nested string", [](GameRecord& r) { r.inner.label += "d"; },
         [](GameRecord& r) { r.inner.label.pop_back(); }},
        {"list item", [](GameRecord& r) { r.inner.numbers[1] = 1; },
         [](GameRecord& r) { r.inner.numbers[1] = -1; }},
        {"list length", [](GameRecord& r) { r.inner.numbers.push_back(0); },
         [](GameRecord& r) { r.inner.numbers.pop_back(); }},
        {"map value", [](GameRecord& r) { r.counts["coins"] = 11; },
         [](GameRecord& r) { r.counts["coins"] = 10; }},
        {"map key", [](GameRecord& r) { r.counts["stars"] = 0; },
         [](GameRecord& r) { r.counts.erase("stars"); }},
        {"boxed type, same number", [](GameRecord& r) { r.anything["small"] = int64_t{-5}; },
         [](GameRecord& r) { r.anything["small"] = int32_t{-5}; }},
        {"boxed none to false", [](GameRecord& r) { r.anything["none"] = false; },
         [](GameRecord& r) { r.anything["none"] = std::monostate{}; }},
    };
    auto record = Sample();
    storage->Register("GAMEDATA", record, 8, false);
    storage->SaveAll();
    const std::string before = PlayerPrefs::GetString("GAMEDATA");
    const std::string beforeXml = RecordToXml(*record);
    // The text on the device (a record read back may list its maps in another order).
    auto stored = [] {
        auto bytes = Crypto::Base64Decode(PlayerPrefs::GetString("GAMEDATA"));
        // A failed decode or unpack ends up as text that no record's XML can equal, so the
        // comparison fails with a readable message instead of dereferencing an empty optional.
        return Crypto::Gunzip(bytes.value_or(Crypto::Bytes{}), 1 << 20).value_or("unreadable");
    };
    for (const Case& c : cases) {
        c.change(*record);
        storage->SaveAll();
        EXPECT_NE(PlayerPrefs::GetString("GAMEDATA"), before) << c.what;
        // Being different from before is not enough; the device must hold the record's current
        // text in full.
        EXPECT_EQ(stored(), RecordToXml(*record)) << c.what;
        c.undo(*record);
        storage->SaveAll();
        EXPECT_EQ(stored(), RecordToXml(*record)) << c.what << ", changed back";
        // A map may list its entries in another order after a change and its undoing.
        if (RecordToXml(*record) == beforeXml) {
            EXPECT_EQ(PlayerPrefs::GetString("GAMEDATA"), before) << c.what << ", changed back";
        }
    }
}

// Another class registered under a key is written as itself even where its content is the same.
TEST_F(StorageFixture, ARecordReplacedByOneOfAnotherClassAlikeInContentIsWrittenAnew) {
    auto first = std::make_shared<OtherRecord>();
    first->n = 5;
    storage->Register("K", first, 1, false);
    storage->SaveAll();
    auto second = std::make_shared<Renamed>();
    second->n = 5;
    // Were the new record judged unchanged by its fields alone, the <Other> text would stay on the
    // device. Loading it as Renamed would then be refused and give a fresh record with n at 0
    // instead of 5.
    storage->Register("K", second, 1, false);
    storage->SaveAll();
    auto loaded = Make()->Load<Renamed>("K", false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->n, 5);
    EXPECT_EQ(RecordToXml(*loaded), "<Renamed><n>5</n></Renamed>");
}

TEST(SavedRecordsOnDisk, ARecordSavedByOneRunIsReadBackByTheNext) {
    // The process id keeps test processes running side by side off each other's file, and the
    // removal below clears anything left by an earlier process with the same id.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tower-crew-prefs-" + std::to_string(::getpid()) + ".sqlite"))
                                 .string();
    std::filesystem::remove(path);
    {
        // The block ends the first run completely, storage before engine, so the second run shares
        // no objects with it and can get the record only from the file.
        engine::Engine run;
        // The store is set before the storage is made, so the storage works on the SQLite file
        // from its construction on.
        PlayerPrefs::SetStore(engine::SqlitePrefsStore::Open(path));
        PersistentStorageGameServices storage(nullptr, std::make_unique<PersistentStorageLocal>());
        auto record = std::make_shared<OtherRecord>();
        record->n = 77;
        storage.Register("GAMEDATA", record, 8, false);
        storage.SaveAll();
    }
    {
        engine::Engine run;
        PlayerPrefs::SetStore(engine::SqlitePrefsStore::Open(path));
        PersistentStorageGameServices storage(nullptr, std::make_unique<PersistentStorageLocal>());
        ASSERT_TRUE(storage.HasKey("GAMEDATA"));
        EXPECT_EQ(storage.GetKeyVersion("GAMEDATA"), 8);
        EXPECT_EQ(storage.Load<OtherRecord>("GAMEDATA", false)->n, 77);
    }
    // The empty suffix is the database itself; the other two are the side files SQLite keeps in
    // write-ahead mode. Removing a file that does not exist is not an error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

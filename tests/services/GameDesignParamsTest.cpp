/*
 * Exercises a process-wide registry of named tunables, which links a class's fields to values from
 * several sources: the class's own initialisers, a stream of defaults, saved edits and remote
 * JSON. Instance tunables are named after an override or the object, static ones after the class.
 * Two helpers write the byte streams and a third sends one remote value through a short-lived
 * holder, since the values live in shared tables and not in the holder. Whether a class is
 * registered before or after a stream is loaded decides which value wins, so the order of calls
 * inside a test is part of what it checks. The last part covers conversions and the binary item
 * format.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "services/Log.h"
#include "services/RemoteGameDesign.h"

using namespace MarrowgateUtils;
using Holder = RemoteGameDesignParamsHolder;
using nlohmann::json;

namespace {

// The registry's tables live for the whole process, so each test uses tunables of its own.

// A component with instance and static tunables of several kinds, one line each.
struct Sheep : engine::Component {
    float speed = 1.5f;
    int32_t wool = 3;
    engine::Vector2 offset{1, 2};
    Log::LogLevel mood = Log::LogLevel::INFO;
    static inline int64_t herdSize = 40;
    static inline std::string shepherd = "Bo";

    // The three spellings of the category end up as one GAME entry, which the category test
    // counts.
    GAME_DESIGN_PARAMS(Sheep, GD_FIELD(speed, "Game", ""), GD_FIELD(wool, "GAME", "Fleece"),
                       GD_FIELD(offset, "game", ""), GD_FIELD(mood, "Game", ""),
                       GD_STATIC(herdSize, "Farm", ""), GD_STATIC(shepherd, "Farm", "People"));
};

// Without an override, the first object of a class names the tunables for later ones too, so a
// test that relies on such a name needs a component class that no other test registers.
struct Goat : engine::Component {
    float speed = 2;
    GAME_DESIGN_PARAMS(Goat, GD_FIELD(speed, "Game", ""));
};

// Kept apart from Goat for the same reason: the first object registered must be the one called
// Yak.
struct Yak : engine::Component {
    float speed = 2;
    GAME_DESIGN_PARAMS(Yak, GD_FIELD(speed, "Game", ""));
};

// Inherited fields are declared by the class that offers them, whatever its bases' layout.
struct Woolly {
    virtual ~Woolly() = default;
    float fleece = 1;
};
// Fleece lies in the second base, so reaching it needs a real conversion from Ram to Woolly.
// Treating the two addresses as the same could read or write another member.
struct Ram : engine::Component, Woolly {
    int32_t horns = 2;
    GAME_DESIGN_PARAMS(Ram, GD_FIELD(fleece, "Game", ""), GD_FIELD(horns, "Game", ""));
};

// The numbers leave a gap at 1, so a member's number is not its position in the list.
enum class Breed : int32_t { MERINO = 0, JACOB = 2 };
GAME_DESIGN_ENUM(Breed, "Breed", {"MERINO", 0}, {"JACOB", 2});

// A game class with static tunables only.
struct Tractor {
    static inline float fuel = 10;
    static inline bool electric = false;
    static inline double price = 99.5;
    static inline Breed pulls = Breed::MERINO;
    GAME_DESIGN_PARAMS(Tractor, GD_STATIC(fuel, "Farm", ""), GD_STATIC(electric, "Farm", ""),
                       GD_STATIC(price, "Farm", ""), GD_STATIC(pulls, "Farm", ""));
};

// Builds a defaults stream in which each record carries the category, an empty folder, a name and
// a value. With no records only the end mark is written, so the category never enters the stream.
std::string Gd(std::initializer_list<std::pair<std::string, GameDesignValue>> records,
               const char* category = "FARM") {
    Internal::GameDesignItemWriter w;
    for (const auto& [name, value] : records)
        Holder::SaveParamToStream(w, category, "", name, value);
    Holder::SaveParamToStreamEnd(w);
    return w.bytes();
}

// Builds saved edits as plain pairs of name and value, without category or folder.
std::string Edits(std::initializer_list<std::pair<std::string, GameDesignValue>> edits) {
    Internal::GameDesignItemWriter w;
    for (const auto& [name, value] : edits) {
        w.WriteText(name);
        w.WriteValue(value);
    }
    // An empty name ends the list. Without it ApplySavedEdits reports failure, though the edits
    // already read stay applied.
    w.WriteText("");
    return w.bytes();
}

// The name sits at index 1 of the path, after the group. The result tells whether the name is
// known, not whether the value was usable: an array sent to a float tunable still gives true and
// changes nothing.
bool Remote(const std::string& name, const std::string& jsonText) {
    Holder holder(nullptr, nullptr);
    return holder.UpdateParamFromRemote({"gdparams", name}, 1, jsonText);
}

struct GameDesignFixture : ::testing::Test {
    engine::Engine engine;
    std::vector<std::string> messages;
    engine::Debug::Sink previousSink;
    // Read while the fixture is constructed, before SetUp changes the level, so TearDown can put
    // it back.
    Log::LogLevel previousLevel = Log::Level();

    void SetUp() override {
        // The sink keeps a pointer to this fixture, so it must be replaced before the fixture is
        // destroyed.
        previousSink = engine::Debug::SetSink(
            [this](engine::LogType, std::string_view m) { messages.emplace_back(m); });
        Log::SetLevel(Log::LogLevel::DEBUG);
    }
    void TearDown() override {
        Log::SetLevel(previousLevel);
        // Shut down while the sink is still in place, so anything logged on the way lands in a
        // live vector.
        engine.Shutdown();
        engine::Debug::SetSink(std::move(previousSink));
    }
    // Compares whole messages, so the expected text must match to the last character.
    bool Logged(const std::string& text) const {
        for (const std::string& m : messages)
            if (m == text) return true;
        return false;
    }
    // Only adds the component. With no override above it nothing is registered until the test
    // calls ProcessInstanceParams.
    template <class T>
    T* Make(const std::string& objectName, engine::GameObject* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(objectName);
        if (parent != nullptr) go->transform()->SetParent(parent->transform());
        return go->AddComponent<T>();
    }
};

// A component under an override, the override added last as a template builder would.
template <class T>
T* UnderOverride(const std::string& overrideName, const std::string& objectName) {
    // Neither object bears the override's name, so a tunable named after the override cannot have
    // got its name from them.
    engine::GameObject* root = engine::GameObject::Create(objectName + "Root");
    engine::GameObject* child = engine::GameObject::Create(objectName);
    // The child has to hang under the root before the override is added, so that the override
    // finds the component below it.
    child->transform()->SetParent(root->transform());
    T* t = child->AddComponent<T>();
    // This registers the child's tunables; callers read them without a call to
    // ProcessInstanceParams.
    root->AddComponent<GameDesignParamOverride>(overrideName);
    return t;
}

} // namespace

TEST_F(GameDesignFixture, OverridesNameTheTunablesAndShareThemByName) {
    Sheep* a = UnderOverride<Sheep>("FlockA", "Sheep1");
    Sheep* b = UnderOverride<Sheep>("FlockB", "Sheep2");
    EXPECT_TRUE(Holder::HasParam("go_FlockA_speed"));
    EXPECT_TRUE(Holder::HasParam("go_FlockB_wool"));
    EXPECT_FALSE(Holder::HasParam("go_Sheep1_speed"));
    // The key joins class and override name, so Sheep under overrides of the same name share one
    // set of values, while FlockB has its own.
    EXPECT_EQ(Holder::InstanceParamKey(*a, "Sheep"), "Sheep:FlockA");

    ASSERT_TRUE(Remote("go_FlockA_speed", "4.5"));
    EXPECT_FLOAT_EQ(a->speed, 4.5f); // the registered owner is written at once
    EXPECT_FLOAT_EQ(b->speed, 1.5f);

    // A third component under another override also named FlockA comes from the cache.
    Sheep* c = UnderOverride<Sheep>("FlockA", "Sheep3");
    EXPECT_FLOAT_EQ(c->speed, 4.5f);
    EXPECT_FALSE(Holder::HasParam("go_Sheep3_speed"));
    // The script stays Sheep1, the object that registered first, although Sheep3 now shares the
    // tunable. The default reads 4.5 and not 1.5 because a remote value replaces the default as
    // well.
    EXPECT_EQ(Holder::ParamText("go_FlockA_speed"),
              "<ParamInfo script=Sheep1 field=speed category=GAME value=4.5 defaultValue=4.5>");
}

TEST_F(GameDesignFixture, WithoutOverrideTheObjectNameWithoutCloneNamesTheTunables) {
    Goat* first = Make<Goat>("Bird(Clone)");
    RemoteGameDesign::ProcessInstanceParams(*first);
    EXPECT_TRUE(Holder::HasParam("go_Bird_speed"));
    ASSERT_TRUE(Remote("go_Bird_speed", "7"));
    // Goat already has its tunables under the name Bird, so this one takes 7 from go_Bird_speed
    // instead of adding names for Owl.
    Goat* second = Make<Goat>("Owl");
    RemoteGameDesign::ProcessInstanceParams(*second);
    EXPECT_FLOAT_EQ(second->speed, 7);
    EXPECT_FALSE(Holder::HasParam("go_Owl_speed"));
    // The object's own name is still reported, even though its tunables go by another.
    EXPECT_EQ(Holder::GetInstanceName(*second), "Owl");
}

TEST_F(GameDesignFixture, InheritedFieldsAreReachedThroughTheDeclaringClass) {
    Ram* r = Make<Ram>("Ram(Clone)");
    RemoteGameDesign::ProcessInstanceParams(*r);
    EXPECT_EQ(Holder::GetValue("go_Ram_fleece"), GameDesignValue(1.0f));
    ASSERT_TRUE(Remote("go_Ram_fleece", "2.5"));
    ASSERT_TRUE(Remote("go_Ram_horns", "4"));
    EXPECT_FLOAT_EQ(r->fleece, 2.5f);
    EXPECT_EQ(r->horns, 4);
}

TEST_F(GameDesignFixture, AnEmptyOverrideNameStillCounts) {
    Sheep* s = UnderOverride<Sheep>("", "Lamb");
    // The name is built from go_, the empty override name and _speed, hence two underscores.
    // Treating the empty name as no override would give go_Lamb_speed.
    EXPECT_TRUE(Holder::HasParam("go__speed"));
    EXPECT_EQ(Holder::InstanceParamKey(*s, "Sheep"), "Sheep:");
}

TEST_F(GameDesignFixture, CategoriesAndFoldersAreUpperCasedAndMerged) {
    UnderOverride<Sheep>("FlockCat", "Ewe");
    RemoteGameDesign::ProcessStaticParams<Sheep>();
    EXPECT_EQ(Holder::GetCategory("go_FlockCat_wool"), "GAME");
    EXPECT_EQ(Holder::GetFolder("go_FlockCat_wool"), "FLEECE");
    EXPECT_EQ(Holder::GetFolder("cls_Sheep_shepherd"), "PEOPLE");
    const std::vector<std::string> cats = Holder::Categories();
    // Counted rather than just found: a second entry would mean that differently spelled
    // categories were not merged. Other tests may add categories to the same tables without
    // disturbing this.
    EXPECT_EQ(std::count(cats.begin(), cats.end(), "GAME"), 1);
    EXPECT_EQ(std::count(cats.begin(), cats.end(), "Game"), 0);
    EXPECT_EQ(std::count(cats.begin(), cats.end(), "FARM"), 1);
}

TEST_F(GameDesignFixture, TheServiceLibrarysOwnTunablesAreRegistered) {
    // Log registers with the program's start, the hub when it is made.
    EXPECT_EQ(Holder::GetCategory("cls_Log_currentLevel"), "DEBUG");
    // The JSON text needs quotes of its own, because an enum is set by a member's name and a bare
    // number is refused.
    ASSERT_TRUE(Remote("cls_Log_currentLevel", "\"TRACE\""));
    EXPECT_EQ(Log::Level(), Log::LogLevel::TRACE);
    // Goes back to the level SetUp chose, so the registry does not go on holding TRACE for later
    // tests.
    ASSERT_TRUE(Remote("cls_Log_currentLevel", "\"DEBUG\""));
    EXPECT_EQ(Log::Level(), Log::LogLevel::DEBUG);
}

// --- Precedence ---

struct Early {
    static inline float rate = 1;
    static inline int32_t count = 5;
    GAME_DESIGN_PARAMS(Early, GD_STATIC(rate, "Farm", ""), GD_STATIC(count, "Farm", ""));
};
struct Late {
    static inline float rate = 1;
    static inline int32_t count = 5;
    static inline std::string label = "own";
    GAME_DESIGN_PARAMS(Late, GD_STATIC(rate, "Farm", ""), GD_STATIC(count, "Farm", ""),
                       GD_STATIC(label, "Farm", ""));
};

TEST_F(GameDesignFixture, ClassesRegisteredBeforeTheDefaultsKeepTheirOwnValues) {
    // Registration has to come before LoadDefaults here; the next test covers the other order.
    RemoteGameDesign::ProcessStaticParams<Early>();
    // The rate differs, 2 against the class's 1, so the class keeps 1 and a message is logged. The
    // count is 5 on both sides and passes silently.
    ASSERT_TRUE(Holder::LoadDefaults(Gd({{"cls_Early_rate", 2.0f}, {"cls_Early_count", 5}})));
    EXPECT_FLOAT_EQ(Early::rate, 1);
    EXPECT_EQ(Holder::GetDefaultValue("cls_Early_rate"), GameDesignValue(1.0f));
    EXPECT_TRUE(
        Logged("Inconsistent value for GD param cls_Early_rate between loaded and defaults!"));
    EXPECT_FALSE(
        Logged("Inconsistent value for GD param cls_Early_count between loaded and defaults!"));

    // A saved edit and a remote value still reach it.
    ASSERT_TRUE(Holder::ApplySavedEdits(Edits({{"cls_Early_count", 8}})));
    EXPECT_EQ(Early::count, 8);
    // An edit changes the value but not the default, and that difference is what marks it as an
    // edit to save.
    EXPECT_EQ(Holder::GetDefaultValue("cls_Early_count"), GameDesignValue(5));
    ASSERT_TRUE(Remote("cls_Early_rate", "3"));
    EXPECT_FLOAT_EQ(Early::rate, 3);
}

TEST_F(GameDesignFixture, ClassesRegisteredAfterTheStreamsTakeEditElseDefaultNeverTheirOwn) {
    // Late is not registered yet, so these records alone make the rate and the count known. The
    // label is left out on purpose of the checks below.
    ASSERT_TRUE(Holder::LoadDefaults(Gd({{"cls_Late_rate", 2.0f}, {"cls_Late_count", 6}})));
    // The rate's edit is kept for the class because its name is known by now. The label's edit is
    // dropped with a message and is not held back for later.
    ASSERT_TRUE(Holder::ApplySavedEdits(
        Edits({{"cls_Late_rate", 2.5f}, {"cls_Late_label", std::string("edited")}})));
    EXPECT_TRUE(Logged("Param cls_Late_label not found loading GD params!"));
    EXPECT_FALSE(Remote("cls_Late_label", "\"remote\""));
    EXPECT_TRUE(Logged("Param named 'cls_Late_label' not found"));

    // Registration now picks per field: the rate has an edit of 2.5 over a default of 2, the count
    // has only the default 6, and the label has neither.
    RemoteGameDesign::ProcessStaticParams<Late>();
    EXPECT_FLOAT_EQ(Late::rate, 2.5f); // the saved edit
    EXPECT_EQ(Holder::GetDefaultValue("cls_Late_rate"), GameDesignValue(2.0f));
    EXPECT_EQ(Late::count, 6);     // the resource's value, not its own 5
    EXPECT_EQ(Late::label, "own"); // not listed: its edit and remote value came too early

    // A remote value becomes the default, so it is no longer an edit to save.
    ASSERT_TRUE(Remote("cls_Late_rate", "4"));
    EXPECT_EQ(Holder::GetValue("cls_Late_rate"), Holder::GetDefaultValue("cls_Late_rate"));
    // The bytes cover the whole registry, edits of other tests included, so the check looks for
    // one name instead of comparing everything.
    EXPECT_EQ(Holder::SavedEditsBytes().find("cls_Late_rate"), std::string::npos);
}

TEST_F(GameDesignFixture, AnUnknownRemoteNameChangesNothing) {
    EXPECT_FALSE(Remote("cls_Nobody_here", "1"));
    EXPECT_FALSE(Holder::HasParam("cls_Nobody_here"));
    Holder holder(nullptr, nullptr);
    // The path ends before index 1, where the name should be, and the call answers false.
    EXPECT_FALSE(holder.UpdateParamFromRemote({"gdparams"}, 1, "1")); // no name at all
}

TEST_F(GameDesignFixture, AValueThatDoesNotConvertLeavesTheTunableAlone) {
    RemoteGameDesign::ProcessStaticParams<Tractor>();
    // The name is known, so the call answers true, but an array cannot become a float and both
    // value and default stay at 10.
    EXPECT_TRUE(Remote("cls_Tractor_fuel", "[1, 2]"));
    EXPECT_FLOAT_EQ(Tractor::fuel, 10);
    EXPECT_EQ(Holder::GetDefaultValue("cls_Tractor_fuel"), GameDesignValue(10.0f));
    ASSERT_TRUE(Remote("cls_Tractor_electric", "\"true\""));
    EXPECT_TRUE(Tractor::electric);
    // LINCOLN is no member of Breed, so the earlier value stays.
    EXPECT_TRUE(Remote("cls_Tractor_pulls", "\"LINCOLN\""));
    EXPECT_EQ(Tractor::pulls, Breed::MERINO);
    ASSERT_TRUE(Remote("cls_Tractor_pulls", "\"JACOB\""));
    EXPECT_EQ(Tractor::pulls, Breed::JACOB);
}

struct Silo {
    static inline int32_t grain = 0;
    GAME_DESIGN_PARAMS(Silo, GD_STATIC(grain, "Farm", ""));
};
struct Barn {
    static inline int32_t hay = 0;
    GAME_DESIGN_PARAMS(Barn, GD_STATIC(hay, "Farm", ""));
};

TEST_F(GameDesignFixture, RemoteValuesFromAnotherThreadMeetRegistrationsSafely) {
    // Silo must be registered before the thread starts, or the first remote values would meet an
    // unknown name and be dropped.
    RemoteGameDesign::ProcessStaticParams<Silo>();
    Log::SetLevel(Log::LogLevel::INFO); // the sink is not for two threads
    std::thread remote([] {
        for (int i = 1; i <= 500; ++i) Remote("cls_Silo_grain", std::to_string(i));
    });
    // Registering the same class again is allowed, which lets the loop keep the registry busy
    // while the other thread writes to it.
    for (int i = 0; i < 500; ++i) RemoteGameDesign::ProcessStaticParams<Barn>();
    // The join comes before grain is read, since it is a plain static written by the other thread.
    // The last value sent is 500.
    remote.join();
    EXPECT_EQ(Silo::grain, 500);
    EXPECT_EQ(Holder::GetValue("cls_Barn_hay"), GameDesignValue(0));
}

TEST_F(GameDesignFixture, ResetValueGoesBackToTheDefaultWithoutWritingTheField) {
    Sheep* s = UnderOverride<Sheep>("FlockReset", "Ram");
    // The default is the field's own 3, so 9 counts as an edit.
    ASSERT_TRUE(Holder::ApplySavedEdits(Edits({{"go_FlockReset_wool", 9}})));
    EXPECT_EQ(s->wool, 9);
    const std::string saved = Holder::SavedEditsBytes();
    EXPECT_NE(saved.find("go_FlockReset_wool"), std::string::npos);
    // Only the registry goes back to 3. The component keeps 9, so callers cannot expect a reset to
    // show in a live object.
    Holder(nullptr, nullptr).ResetValue("go_FlockReset_wool");
    EXPECT_EQ(Holder::GetValue("go_FlockReset_wool"), GameDesignValue(3));
    EXPECT_EQ(s->wool, 9);
    EXPECT_EQ(Holder::SavedEditsBytes().find("go_FlockReset_wool"), std::string::npos);
}

TEST_F(GameDesignFixture, ADestroyedOwnerIsNotWrittenAndItsSuccessorTakesTheValues) {
    Yak* g = Make<Yak>("Yak(Clone)");
    RemoteGameDesign::ProcessInstanceParams(*g);
    // The registration stays behind while its owner is gone, and g must not be used from here on.
    engine::Object::DestroyImmediate(g->gameObject());
    // The name is still known, so the value is kept although there is no object to write it to.
    ASSERT_TRUE(Remote("go_Yak_speed", "11"));
    Yak* next = Make<Yak>("Yak(Clone)");
    // The new Yak takes over the stored 11 in place of its own 2.
    RemoteGameDesign::ProcessInstanceParams(*next);
    EXPECT_FLOAT_EQ(next->speed, 11);
}

// --- Conversions ---

TEST(GameDesignConversion, RemoteValuesConvertToTheTunablesKind) {
    const GameDesignEnumValue level{&GameDesignEnumOf(Log::LogLevel{}), 3};
    // The first value matters for its kind, which the remote JSON has to be turned into. An empty
    // expectation means the conversion is refused.
    struct Case {
        GameDesignValue like;
        const char* remote;
        std::optional<GameDesignValue> expected;
    };
    // Whole numbers round half to even, so 2.5 gives 2 and 3.5 gives 4, while 3000000000 is
    // refused for exceeding 2147483647. The value 9007199254740993 is 2 to the 53rd plus 1, which
    // a double cannot hold, so it must reach int64 without passing through one. Vectors need
    // enough numbers and ignore extra ones. An enum takes a member's exact name or its number
    // written as text: "1" works, but "9" names no member and a bare 4 is refused.
    const Case cases[] = {
        {1.0f, "3", 3.0f},
        {1.0f, "0.5", 0.5f},
        {1.0f, "\" 0.25 \"", 0.25f}, // a text in the invariant form
        {1.0f, "\"0,25\"", std::nullopt},
        {1.0f, "true", 1.0f},
        {1.0f, "null", std::nullopt},
        {1.0, "2", 2.0},
        {int32_t{0}, "2.5", int32_t{2}}, // half to even
        {int32_t{0}, "3.5", int32_t{4}},
        {int32_t{0}, "-2.5", int32_t{-2}},
        {int32_t{0}, "3000000000", std::nullopt},
        {int32_t{0}, "1e300", std::nullopt},
        {int32_t{0}, "\"42\"", int32_t{42}},
        {int32_t{0}, "\"4.2\"", std::nullopt},
        {int32_t{0}, "false", int32_t{0}},
        {int64_t{0}, "9007199254740993", int64_t{9007199254740993}},
        {int64_t{0}, "18446744073709551615", std::nullopt},
        {false, "0", false},
        {false, "2", true},
        {false, "\"True\"", true},
        {false, "\"yes\"", std::nullopt},
        {std::string(), "12", std::string("12")},
        {std::string(), "0.5", std::string("0.5")},
        {std::string(), "true", std::string("True")},
        {std::string(), "\"abc\"", std::string("abc")},
        {engine::Vector2(), "[1, 2, 3, 4]", engine::Vector2(1, 2)},
        {engine::Vector2(), "[1]", std::nullopt},
        {engine::Vector2(), "[1, \"a\"]", std::nullopt},
        {engine::Vector2(), "\"1,2\"", std::nullopt},
        {engine::Vector3(), "[1, 2.5, 3]", engine::Vector3(1, 2.5f, 3)},
        {Range(), "[0.5, 2]", Range(0.5f, 2)},
        {level, "\"DEBUG\"", GameDesignEnumValue{level.type, 4}},
        {level, "\"1\"", GameDesignEnumValue{level.type, 1}},
        {level, "4", std::nullopt}, // a number is not a member name
        {level, "\"debug\"", std::nullopt},
        {level, "\"9\"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Holder::ConvertRemoteValue(c.like, json::parse(c.remote)), c.expected)
            << c.remote << " as kind " << c.like.index();
    }
}

// --- Streams ---

TEST(GameDesignStream, EveryKindRoundTrips) {
    const GameDesignEnumValue level{&GameDesignEnumOf(Log::LogLevel{}), 5};
    // The shifted int64 needs more than 32 bits, and the accented text has more bytes than
    // characters, so its length has to be counted in bytes.
    const GameDesignValue values[] = {
        1.25f,        int32_t{-7}, int64_t{1} << 40,      std::string("hé \"x\""),  0.1,
        level,        true,        engine::Vector2(1, 2), engine::Vector3(3, 4, 5), Range(-1, 1),
        std::string()};
    Internal::GameDesignItemWriter w;
    for (const GameDesignValue& v : values) w.WriteValue(v);
    // The values share one stream, so an item that reads too much or too little also upsets those
    // after it.
    Internal::GameDesignItemReader r(w.bytes());
    for (const GameDesignValue& v : values) EXPECT_EQ(r.ReadValue(), v) << v.index();
    EXPECT_TRUE(r.AtEnd());
}

TEST(GameDesignStream, ItemsThatDoNotDecodeAreRefused) {
    Internal::GameDesignItemWriter ok;
    ok.WriteValue(GameDesignEnumValue{&GameDesignEnumOf(Log::LogLevel{}), 2});
    std::string unknownEnum = ok.bytes();
    // The replacement is as long as the original, so the text still reads properly and only the
    // lookup of the enum fails.
    unknownEnum.replace(unknownEnum.find("LogLevel"), 8, "LogLevex");
    std::string badMember = ok.bytes();
    // Changes the member's number at the end of the item to 9, which LogLevel does not have.
    badMember[badMember.size() - 4] = 9;
    std::string hugeText = "\x01\xff\xff\xff\x7f";
    // The last case is a valid item cut off after six bytes. Each input must give no value at all
    // rather than a partial one.
    const std::string cases[] = {unknownEnum,
                                 badMember,
                                 hugeText,
                                 std::string("\x02\x02", 2),
                                 std::string("\x63", 1),
                                 ok.bytes().substr(0, 6)};
    for (const std::string& bytes : cases) {
        Internal::GameDesignItemReader r(bytes);
        EXPECT_EQ(r.ReadValue(), std::nullopt);
    }
}

TEST_F(GameDesignFixture, DefaultsAndEditsStopAtABrokenItemKeepingWhatCameBefore) {
    std::string defaults = Gd({{"gd_broken_first", 1.0f}, {"gd_broken_second", 2.0f}});
    // The cut takes the end mark and part of the second record, leaving the first whole.
    defaults.resize(defaults.size() - 12);
    EXPECT_FALSE(Holder::LoadDefaults(defaults));
    // No class declares this name; a record in the defaults is enough to make it known.
    EXPECT_TRUE(Holder::HasParam("gd_broken_first"));
    EXPECT_FALSE(Holder::HasParam("gd_broken_second"));

    std::string edits = Edits({{"gd_broken_first", 5.0f}});
    edits.resize(edits.size() - 5); // no ending empty name
    EXPECT_FALSE(Holder::ApplySavedEdits(edits));
    // Edits are applied as they are read and not rolled back, so the 5 stands although the call
    // reported failure.
    EXPECT_EQ(Holder::GetValue("gd_broken_first"), GameDesignValue(5.0f));
}

TEST_F(GameDesignFixture, AnEmptyDefaultsStreamAddsNothing) {
    const std::vector<std::string> before = Holder::Categories();
    // A category enters the registry with a record, so a stream without records leaves the list as
    // it was.
    ASSERT_TRUE(Holder::LoadDefaults(Gd({}, "NEVERSEEN")));
    EXPECT_EQ(Holder::Categories(), before);
    // A record for a known name still adds its category.
    ASSERT_TRUE(Holder::LoadDefaults(
        Gd({{"cls_Log_currentLevel", GameDesignEnumValue{&GameDesignEnumOf(Log::LogLevel{}),
                                                         static_cast<int32_t>(Log::Level())}}},
           "Debugging")));
    const std::vector<std::string> after = Holder::Categories();
    EXPECT_NE(std::find(after.begin(), after.end(), "DEBUGGING"), after.end());
    // The record adds DEBUGGING to the list, but the tunable stays in the category its own class
    // gave it.
    EXPECT_EQ(Holder::GetCategory("cls_Log_currentLevel"), "DEBUG");
}

TEST_F(GameDesignFixture, SavedEditsRoundTripWithVectorsThroughTheirHolders) {
    Sheep* s = UnderOverride<Sheep>("FlockSave", "Tup");
    ASSERT_TRUE(Remote("go_FlockSave_offset", "[0, 0]")); // a known default for the edit
    ASSERT_TRUE(Holder::ApplySavedEdits(Edits(
        {{"go_FlockSave_offset", engine::Vector2(5, 6)},
         {"go_FlockSave_mood", GameDesignEnumValue{&GameDesignEnumOf(Log::LogLevel{}), 1}}})));
    EXPECT_EQ(s->offset, engine::Vector2(5, 6));
    EXPECT_EQ(s->mood, Log::LogLevel::ERROR);
    const std::string saved = Holder::SavedEditsBytes();
    // ResetValue does not touch the field, so it is cleared by hand. With the registry back at its
    // default too, only the saved bytes can bring 5 and 6 back.
    s->offset = {};
    Holder(nullptr, nullptr).ResetValue("go_FlockSave_offset");
    ASSERT_TRUE(Holder::ApplySavedEdits(saved));
    EXPECT_EQ(Holder::GetValue("go_FlockSave_offset"), GameDesignValue(engine::Vector2(5, 6)));
    EXPECT_EQ(s->offset, engine::Vector2(5, 6));
}

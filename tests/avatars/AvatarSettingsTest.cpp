/*
 * Checks how avatar settings keep their stock, unlocked and used values, and how they are looked
 * up. Loading binds a settings object to a record in a storage under a key made from its name;
 * changes then reach PlayerPrefs when that storage saves. The tests read the result back through a
 * new storage. Lookups by template, name and rarity use shared registries that an object joins
 * when it becomes active and leaves when it is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "avatars/AvatarSettings.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Template.h"
#include "services/PersistentStorageGameServices.h"
#include "services/PersistentStorageLocal.h"

using MarrowgateUtils::PersistentStorageGameServices;
using MarrowgateUtils::PersistentStorageLocal;
using Persistent = AvatarSettings::Persistent;
using R = Avatar::AvatarRarity;

namespace {

struct AvatarSettingsFixture : ::testing::Test {
    engine::Engine engine;

    // Each call builds a separate storage, which stands for a new session: it sees what an earlier
    // one wrote only if that one called SaveAll.
    static std::unique_ptr<PersistentStorageGameServices> Storage() {
        return std::make_unique<PersistentStorageGameServices>(
            nullptr, std::make_unique<PersistentStorageLocal>());
    }
    // A settings object for a kind of that name, registered as the scene would.
    static AvatarSettings* Make(const std::string& name, R rarity = R::Common) {
        engine::GameObject* go = engine::GameObject::Create("Settings_" + name);
        // The object stays inactive while its fields are filled, because activation registers it
        // and the registries need its template, name and rarity by then.
        go->SetActive(false);
        auto* settings = go->AddComponent<AvatarSettings>();
        settings->avatarTemplate =
            &engine::Template::Register("SettingsTest_" + name, [](engine::GameObject&) {});
        settings->avatarName = name;
        settings->rarity = rarity;
        go->SetActive(true);
        return settings;
    }
};

TEST_F(AvatarSettingsFixture, LoadKeepsOnlyARecordOfTheCurrentVersion) {
    struct Case {
        const char* what;
        int storedVersion; // 0: nothing stored
        Persistent expected;
    };
    // Only version 2 is accepted. An older and a newer record are both dropped in favour of an
    // empty one, so the stored stock of 5 survives in one case only.
    const Case cases[] = {
        {"no stored key", 0, {0, false, false}},
        {"version 1", 1, {0, false, false}},
        {"version 2", 2, {5, true, true}},
        {"version 3", 3, {0, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case ends by saving a record, which would otherwise be found by the next one.
        engine::PlayerPrefs::DeleteAll();
        if (c.storedVersion != 0) {
            auto stored = Storage();
            stored->Register("white_unlockGemPersistency",
                             std::make_shared<Persistent>(5, true, true), c.storedVersion, false);
            stored->SaveAll();
        }
        auto storage = Storage();
        AvatarSettings* settings = Make("white");
        settings->Load(*storage);
        EXPECT_EQ(settings->persistentName, "white_unlockGemPersistency");
        EXPECT_EQ(settings->stock(), c.expected.stock);
        EXPECT_EQ(settings->unlocked(), c.expected.unlocked);
        EXPECT_EQ(settings->used(), c.expected.used);

        // Whatever was found, the next save writes the record at the current version.
        settings->SetStock(settings->stock() + 1);
        storage->SaveAll();
        auto next = Storage();
        ASSERT_TRUE(next->HasKey("white_unlockGemPersistency"));
        EXPECT_EQ(next->GetKeyVersion("white_unlockGemPersistency"), 2);
        EXPECT_EQ(next->Load<Persistent>("white_unlockGemPersistency", false)->stock,
                  c.expected.stock + 1);
        // Destroyed at once because the name must be free again before the next case makes its own
        // white settings.
        engine::DestroyImmediate(settings->gameObject());
    }
}

TEST_F(AvatarSettingsFixture, ResetRegistersAFreshRecordUnderTheLoadedKey) {
    auto storage = Storage();
    AvatarSettings* settings = Make("beetle");
    settings->Load(*storage);
    settings->SetStock(3);
    settings->SetUnlocked(true);
    settings->Reset(*storage);
    EXPECT_EQ(settings->stock(), 0);
    EXPECT_FALSE(settings->unlocked());
    // Saving after the reset shows that the storage holds the fresh record: had it kept the old
    // one, it would write a stock of 3.
    storage->SaveAll();
    EXPECT_EQ(Storage()->Load<Persistent>("beetle_unlockGemPersistency", false)->stock, 0);
}

TEST_F(AvatarSettingsFixture, ARecordReadBeforeAnyLoadStartsFresh) {
    AvatarSettings* settings = Make("star");
    EXPECT_EQ(settings->stock(), 0);
    EXPECT_FALSE(settings->persistentState().unlocked);
    // Without a load the record exists only in memory, yet it keeps changes made to it.
    settings->SetStock(2);
    EXPECT_EQ(settings->persistentState().stock, 2);

    // A reset before any load clears the record but saves nothing under a key of no name.
    auto storage = Storage();
    settings->Reset(*storage);
    EXPECT_EQ(settings->stock(), 0);
    storage->SaveAll();
    EXPECT_FALSE(storage->HasKey(""));
    EXPECT_FALSE(storage->HasKey("star_unlockGemPersistency"));
}

TEST_F(AvatarSettingsFixture, TheRegistriesFindSettingsByTemplateNameAndRarity) {
    AvatarSettings* seal = Make("seal", R::Basic);
    AvatarSettings* fire = Make("fire", R::Epic);
    AvatarSettings* crow = Make("crow", R::Epic);
    EXPECT_EQ(AvatarSettings::GetSettings(seal->avatarTemplate), seal);
    EXPECT_EQ(AvatarSettings::GetSettings(std::string("fire")), fire);
    EXPECT_EQ(AvatarSettings::GetSettings(std::string("nobody")), nullptr);
    // Settings of one rarity come back in the order they were registered, so fire stands before
    // crow.
    EXPECT_EQ(AvatarSettings::GetSettings(R::Epic), (std::vector<AvatarSettings*>{fire, crow}));
    EXPECT_TRUE(AvatarSettings::GetSettings(R::Rare).empty());

    // A second object under a taken name stays out; the first keeps its place.
    AvatarSettings* twin = Make("fire", R::Rare);
    EXPECT_EQ(AvatarSettings::GetSettings(std::string("fire")), fire);
    EXPECT_TRUE(AvatarSettings::GetSettings(R::Rare).empty());

    // Destroying an object takes it out of every registry.
    engine::DestroyImmediate(crow->gameObject());
    EXPECT_EQ(AvatarSettings::GetSettings(R::Epic), (std::vector<AvatarSettings*>{fire}));
    EXPECT_EQ(AvatarSettings::GetSettings(std::string("crow")), nullptr);
    (void)twin;
}

} // namespace

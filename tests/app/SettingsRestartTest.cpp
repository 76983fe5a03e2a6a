/*
 * Plays the game twice in one process on the same data folder to check that settings outlive a
 * restart. The first run turns the switches off and saves, and the second only reads them back and
 * looks at the volumes the audio engine was given.
 */
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "monetisation/IStore.h"
#include "services/PersistentSettings.h"
#include "services/Services.h"
#include "tests/app/ScriptedPlayer.h"
#include "tests/support/TempDir.h"

using MarrowgateUtils::Services;

// Every settings switch written in one run is what the next run starts with, and the sound and
// music volumes follow it from the start.
TEST(SettingsRestartTest, EverySwitchSurvivesARestartAndTheVolumesFollowIt) {
    TempDir data{"settings"};
    {
        // This scope ends the first game, whose destructor shuts down the services and the prefs
        // store, before the second one opens the same prefs.sqlite.
        Game game(data.path, "");
        for (int i = 0; i < 60 * 20 && !Services::FullInitReady(); ++i) game.Step();
        ASSERT_TRUE(Services::FullInitReady());
        PersistentSettings::SetSoundEnabled(false);
        PersistentSettings::SetMusicEnabled(false);
        PersistentSettings::SetCloudSave(false);
        Services::GetInstance().GetStore()->EnableNotifications(false);
        Services::GetInstance().GetPersistentStorage().SaveAll();
    }
    Game game(data.path, "");
    // Installed before the first step, because it can only record volumes that are set after it is
    // in place.
    auto& audio = engine::RecordingAudioEngine::Install();
    for (int i = 0; i < 60 * 20 && !Services::FullInitReady(); ++i) game.Step();
    ASSERT_TRUE(Services::FullInitReady());
    game.Step(10);
    EXPECT_FALSE(PersistentSettings::SoundEnabled());
    EXPECT_FALSE(PersistentSettings::MusicEnabled());
    EXPECT_FALSE(PersistentSettings::CloudSave());
    EXPECT_FALSE(Services::GetInstance().GetStore()->IsNotificationsEnabled());
    EXPECT_EQ(audio.rtpc("sfx_volume"), 0.0f);
    EXPECT_EQ(audio.rtpc("music_volume"), 0.0f);
}

/*
 * Checks that a return notice shows the face of the avatar it names. The fixture builds a notice,
 * runs a few frames and hands back the colour of its face, which the test compares with the shared
 * body palette.
 */
#include <gtest/gtest.h>

#include "content/AvatarPalette.h"
#include "content/ReturnPointContent.h"
#include "core/GameEventDispatcher.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UIGraphics.h"
#include "ui/RecoverNotification.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct RecoverNotificationTest : ::testing::Test {
    engine::Engine engine;
    void TearDown() override {
        engine.Shutdown();
        // Clears the static dispatcher, which outlives the engine of a single test.
        GameEventDispatcher::ClearAll();
    }
    // The shipped notice's face, for the avatar named; its colour after a few frames.
    engine::Color FaceFor(const std::string& avatar) {
        RecoverNotification* notice = nullptr;
        engine.BuildBatch([&] {
            engine::GameObject* go = engine::GameObject::Create("Notice");
            AddReturnNoticeAvatar(*go);
            notice = go->GetComponent<RecoverNotification>();
            // Set in the frame it is made, as the bar does.
            notice->avatar = avatar;
        });
        // The colour is read only after these frames, not straight after the build.
        for (int i = 0; i < 3; ++i) engine.Step(kDt);
        auto* face = notice->avatarAnimator->GetComponent<ReturnNoticeLook>()->face.get();
        return face->color();
    }
};

} // namespace

TEST_F(RecoverNotificationTest, TheNoticeShowsTheAvatarItNamesAndNothingForAnUnknownOne) {
    EXPECT_EQ(FaceFor("seal"), palette::AVATAR_BODY[static_cast<size_t>(Avatar::AvatarId::seal)]);
    EXPECT_EQ(FaceFor("warrior"),
              palette::AVATAR_BODY[static_cast<size_t>(Avatar::AvatarId::warrior)]);
    const engine::Color unknown = FaceFor("nobody");
    EXPECT_EQ(unknown, FaceFor(""));
    // Matching the empty name is not enough, as both could fall back to some real avatar's colour.
    for (const engine::Color& body : palette::AVATAR_BODY) EXPECT_NE(unknown, body);
}

/*
 * Checks the avatar stats panel on its own and then as part of the full stats page. The fixture
 * adds a camera, the avatar settings, the cloud factory and the stats interface to the shared
 * screen fixture, and Panel() makes a panel from a settings object, a close callback and a flag
 * for closing by a tap anywhere. The first tests compare bars, labels and rarity art with the
 * settings. The later ones follow a close request from the panel through its callback to the
 * cloud's departure and the page popping itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarStatsScreen.h"
#include "avatars/AvatarStatsUI.h"
#include "avatars/ShowAvCloud.h"
#include "content/AvatarStatsContent.h"
#include "content/AvatarTemplates.h"
#include "content/CloudTemplates.h"
#include "engine/Camera.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIControls.h"
#include "tests/ui/ScreenTestSupport.h"

using engine::GameObject;
using namespace screentest;
using Id = Avatar::AvatarId;
using R = Avatar::AvatarRarity;

namespace {

class StatsFixture : public ScreenFixture {
protected:
    GameObject* root = nullptr;

    // The settings are built here so that Settings() can find them by template in the tests. The
    // camera carries the main camera's tag because the page test projects through Camera::main().
    void BuildMore() override {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>()->SetOrthographicSize(6);
        GameObject* last = GameObject::Create("LastParent");
        last->transform()->SetParent(maker->transform(), false);
        maker->lastLastParent = engine::RectTransform::Require(last);
        root = GameObject::Create("Root");
        BuildAvatarSettings(root->transform());
        BuildCloudFactory(root->transform());
        BuildAvatarStatsInterface(*maker);
    }

    // The result is the registered object itself, not a copy, so a test that writes ratings into
    // it changes what later panels in that test show.
    static AvatarSettings* Settings(Id id) {
        return AvatarSettings::GetSettings(&AvatarTemplate(id));
    }
    // A panel that could not be made comes back as null, which leaves the caller to assert on it
    // instead of crashing here.
    AvatarStatsUI* Panel(AvatarSettings* settings, std::function<void()> onClose,
                         bool exitAnywhere) {
        GameObject* made = maker->MakeFusedAvatarStats(settings, std::move(onClose), exitAnywhere);
        return made != nullptr ? made->GetComponent<AvatarStatsUI>() : nullptr;
    }
    static float Width(const engine::Ref<engine::Image>& bar) {
        return bar->rectTransform()->rect().width;
    }
};

} // namespace

TEST_F(StatsFixture, EachStarBarIsItsRatingTimesTheWidthOfOneStar) {
    AvatarSettings* settings = Settings(Id::fire);
    ASSERT_NE(settings, nullptr);
    struct Case {
        float rating;
        float stars; // bar widths in stars
    };
    // The 2.5 case shows that a bar can end in the middle of a star: with a star 40 units wide it
    // would be 100 units wide, not 80 or 120.
    const Case cases[] = {{0, 0}, {1, 1}, {2.5f, 2.5f}, {3, 3}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rating);
        settings->buildSpeedStars = c.rating;
        settings->damageStars = c.rating;
        settings->respawnStars = c.rating;
        settings->staminaStars = c.rating;
        AvatarStatsUI* panel = Panel(settings, nullptr, true);
        ASSERT_NE(panel, nullptr);
        for (const auto* bar : {&panel->buildSpeedStars, &panel->damageStars,
                                &panel->respawnTimeStars, &panel->staminaStars}) {
            ASSERT_NE(*bar, nullptr);
            // One star's width is taken from the bar's own sprite, so the test holds for art of
            // another size. The same number serves as the expected height below, which means that
            // the star sprite has to be square.
            const float star = (*bar)->sprite().size.x;
            ASSERT_GT(star, 0);
            EXPECT_NEAR(Width(*bar), c.stars * star, 1e-3f);
            // The bar keeps its height.
            EXPECT_NEAR((*bar)->rectTransform()->rect().height, star, 1e-3f);
        }
        // Removed at once, so that the next case does not run with two panels alive.
        engine::DestroyImmediate(panel->gameObject());
    }
}

TEST_F(StatsFixture, ThePanelShowsTheAvatarsTextsAndItsRarityBand) {
    // The default settings: three stars in every bar, found at 1500.
    GameObject* plain = GameObject::Create("Plain");
    // Without a template or a name it joins no registry.
    auto* defaults = plain->AddComponent<AvatarSettings>();
    // The identifier is the one thing set here; the rest keeps its default values, which the
    // checks below spell out.
    defaults->avatarId = Id::dingDong;
    AvatarStatsUI* panel = Panel(defaults, nullptr, true);
    ASSERT_NE(panel, nullptr);
    const float star = panel->damageStars->sprite().size.x;
    EXPECT_NEAR(Width(panel->damageStars), 3 * star, 1e-3f);
    EXPECT_EQ(panel->foundAtLabel->text(), "1500");
    // Looked up by the identifier's own name; without a language table the key itself shows.
    EXPECT_EQ(panel->avNameLabel->text(), "AVATAR_NAME_dingDong");
    EXPECT_EQ(panel->avRarityLabel->text(), "Common");

    // Basic shares the first band with Common; each rarer one has a band of its own.
    struct Case {
        R rarity;
        int band;
    };
    // The band is an index into both the gem sprites and the bar colours. Length comes out as 3
    // like Legendary, so even that value picks an existing entry.
    const Case cases[] = {{R::Basic, 0}, {R::Common, 0},    {R::Rare, 1},
                          {R::Epic, 2},  {R::Legendary, 3}, {R::Length, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rarity));
        defaults->rarity = c.rarity;
        // The same panel is set up again for each rarity, so Setup has to replace the earlier gem
        // and colour and not just fill in a fresh panel.
        panel->Setup(defaults, nullptr, true);
        EXPECT_EQ(AvatarStatsUI::RarityBand(static_cast<int>(c.rarity)), c.band);
        EXPECT_EQ(panel->gemSpriteRenderer->sprite(), panel->rarityGemsSprites[c.band]);
        EXPECT_EQ(panel->staminaStars->color(), panel->rarityColorSprites[c.band]);
    }
    // Basic and Common look alike because they share band 0, so the label has to come from the
    // rarity itself and not from the band.
    defaults->rarity = R::Basic;
    panel->Setup(defaults, nullptr, true);
    EXPECT_EQ(panel->avRarityLabel->text(), "Basic");

    AvatarSettings* seal = Settings(Id::seal);
    panel->Setup(seal, nullptr, true);
    // As with the name, the key stands in for the text while there is no language table.
    EXPECT_EQ(panel->avDescriptionLabel->text(), seal->descriptionKey);
    EXPECT_EQ(panel->foundAtLabel->text(), std::to_string(seal->foundAt));
}

TEST_F(StatsFixture, APanelClosesOnlyAsItsOpenerAllowsAndOnlyOnce) {
    struct Case {
        bool exitAnywhere;
        bool onButton;
        bool closes;
    };
    // A request closes the panel when either flag is true, so the first row is the one that leaves
    // it open.
    const Case cases[] = {
        {false, false, false}, // first-time unlock: a tap beside the button does nothing
        {false, true, true},
        {true, false, true}, // show cloud: any close request
        {true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exitAnywhere << c.onButton);
        int closed = 0;
        AvatarStatsUI* panel = Panel(
            Settings(Id::white), [&closed] { ++closed; }, c.exitAnywhere);
        ASSERT_NE(panel, nullptr);
        // The reference compares equal to null once the object is destroyed, so it can be checked
        // after the panel pointer has gone stale.
        engine::Ref<GameObject> go(panel->gameObject());
        engine.Step(DT);
        panel->Exit(c.onButton);
        EXPECT_EQ(closed, c.closes ? 1 : 0);
        EXPECT_EQ(panel->exiting, c.closes);
        if (!c.closes) {
            // A panel that refused to close would stay for the next case, so it is removed by
            // hand.
            engine::DestroyImmediate(go.get());
            continue;
        }
        // Input is cut off as soon as the exit starts, while the panel is still on screen.
        EXPECT_FALSE(panel->GetComponent<engine::CanvasGroup>()->interactable());
        panel->Exit(true); // already leaving
        EXPECT_EQ(closed, 1);
        // Gone 1.5 s of game time later; the pause holds it.
        engine::Time::SetTimeScale(0);
        // Twenty steps are more than the thirteen that finish the exit below, so a timer that ran
        // on real time would have removed the panel here.
        for (int i = 0; i < 20; ++i) engine.Step(DT);
        EXPECT_NE(go, nullptr);
        engine::Time::SetTimeScale(1);
        // The 1.5 s end between the eleventh and the thirteenth step: the panel is still there
        // after 11 and gone after 2 more.
        for (int i = 0; i < 11; ++i) engine.Step(DT);
        EXPECT_NE(go, nullptr);
        for (int i = 0; i < 2; ++i) engine.Step(DT);
        EXPECT_EQ(go, nullptr);
    }
}

TEST_F(StatsFixture, TheCloseButtonAndTheTapAnywhereAreaReachThePanel) {
    int closed = 0;
    // With the tap anywhere switched off, a request gets through only if it is marked as coming
    // from the button. The two clicks therefore show which mark each control passes on.
    AvatarStatsUI* panel = Panel(
        Settings(Id::white), [&closed] { ++closed; }, false);
    ASSERT_NE(panel, nullptr);
    auto button = [panel](const char* name) {
        for (auto* b : panel->gameObject()->GetComponentsInChildren<engine::Button>(true))
            if (b->gameObject()->name() == name) return b;
        return static_cast<engine::Button*>(nullptr);
    };
    ASSERT_NE(button("TapAnywhere"), nullptr);
    ASSERT_NE(button("Close"), nullptr);
    button("TapAnywhere")->onClick.Invoke();
    EXPECT_EQ(closed, 0);
    button("Close")->onClick.Invoke();
    EXPECT_EQ(closed, 1);
}

// The gallery pushes the page with the avatar's template set; until the gallery is built, the
// test pushes it as the gallery will.
TEST_F(StatsFixture, TheStatsScreenShowsTheAvatarOnACloudAndPopsItselfWhenTheCloudHasLeft) {
    // Gives the stats page a screen to return to, which the last checks look for.
    ScreenCanvas* below = ScreenCanvas::AddScreen(MakeScreen("StatsBelow"));
    ASSERT_GE(Settle(), 0);
    auto* screen =
        dynamic_cast<AvatarStatsScreen*>(ScreenCanvas::AddScreen(&AvatarStatsScreenTemplate()));
    ASSERT_NE(screen, nullptr);
    // The template is set after the page is added but before the first step, so it is in place
    // when the page makes its cloud.
    screen->avatarTemplate = &AvatarTemplate(Id::bobby);
    engine.Step(DT);
    EXPECT_EQ(screen->showAvCloud, nullptr) << "the cloud waits out the page's entry";
    ASSERT_GE(Settle(), 0);
    // The page may need a few frames after its entry before the cloud exists; four are allowed.
    for (int i = 0; i < 4 && screen->showAvCloud == nullptr; ++i) engine.Step(DT);
    ASSERT_NE(screen->showAvCloud, nullptr);
    ASSERT_NE(screen->showAvCloudParent, nullptr);
    EXPECT_EQ(screen->showAvCloudParent->name(), AvatarStatsScreen::SHOW_CLOUD_PARENT);
    EXPECT_EQ(screen->showAvCloud->transform()->parent(), screen->showAvCloudParent->transform());
    ASSERT_NE(screen->showAvCloud->currentAvatar, nullptr);
    EXPECT_EQ(screen->showAvCloud->currentAvatar->avatarId, Id::bobby);
    // The avatar stands where the page says, in the world.
    const engine::Vector3 at = screen->showAvCloudParent->transform()->position();
    // The cloud's parent lives in the world and the page's marker in the interface. Projecting the
    // world point to the screen makes the two comparable, to within half a unit.
    const engine::Vector3 screenPoint = engine::Camera::main()->WorldToScreenPoint(at);
    const engine::Vector3 wanted = screen->avatarPosition->transform()->position();
    EXPECT_NEAR(screenPoint.x, wanted.x, 0.5f);
    EXPECT_NEAR(screenPoint.y, wanted.y, 0.5f);

    // Its panel opened closable by a tap anywhere.
    auto panels = engine::FindObjectsOfType<AvatarStatsUI>();
    ASSERT_EQ(panels.size(), 1u);
    AvatarStatsUI* panel = panels.front();
    EXPECT_TRUE(panel->exitAnywhere);
    EXPECT_EQ(panel->avNameLabel->text(), "AVATAR_NAME_bobby");

    // Held separately because the page is gone after the pop and its members can no longer be
    // read.
    engine::Ref<GameObject> holder(screen->showAvCloudParent.get());
    // A request from beside the button is enough here. The panel's callback sets the cloud
    // leaving, and the page has to stay current until that is over.
    panel->Exit(false);
    EXPECT_TRUE(screen->showAvCloud->leaving);
    EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvas(), screen) << "the cloud is still leaving";
    ASSERT_GE(Settle(), 0);
    // Stops as soon as the lower screen is current; the limit of 20 turns a page that never pops
    // into a failed check instead of an endless loop.
    for (int i = 0; i < 20 && ScreenCanvas::GetCurrentScreenCanvas() != below; ++i) Settle();
    EXPECT_EQ(ScreenCanvas::GetCurrentScreenCanvas(), below);
    EXPECT_EQ(holder, nullptr);
}

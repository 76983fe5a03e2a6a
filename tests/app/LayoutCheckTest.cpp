#include <gtest/gtest.h>

#include "tests/app/LayoutCheck.h"
#include "tests/app/ScriptedPlayer.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "avatars/AvatarCloud.h"
#include "avatars/AvatarSlot.h"
#include "core/CameraController.h"
#include "core/GameManager.h"
#include "economy/CurrencyLabel.h"
#include "economy/Genie.h"
#include "economy/GenieUIPanel.h"
#include "economy/HeightVase.h"
#include "economy/Vase.h"
#include "economy/Vases.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputScript.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "tests/support/TempDir.h"
#include "ui/MainTitle.h"
#include "ui/OverlayObject.h"
#include "ui/ScreenCanvas.h"
#include "ui/TutorialHandManager.h"

namespace {

using engine::GameObject;
using layout_check::Faults;
using layout_check::Item;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A state is looked at once it has settled (the camera, the genie and the screens take up to
// two seconds to arrive), then every few seconds while it lasts.
constexpr int kSettleFrames = 90;
constexpr int kEveryFrames = 120;

// When a state is looked at: once settled, then every so many frames; in every state, or only
// in those named.
struct Looks {
    int settle = kSettleFrames;
    int every = kEveryFrames;
    std::set<std::string> states;
    // Once in this state the player stops, and the run ends `stopAfter` frames later.
    std::string holdIn;
};

// Plays `script` from a fresh data folder and gathers the layout's faults, by state, at each
// settled look; `stopAfter` frames past the script's last line.
std::map<std::string, std::set<std::string>>
FaultsAlongTheRoad(const std::string& script, int stopAfter, const Looks& looks = {}) {
    std::map<std::string, std::set<std::string>> found;
    TempDir data{"layout-check"};
    Game game(data.path, "");
    std::string error;
    std::optional<engine::InputScript> input = engine::InputScript::Parse(script, error);
    EXPECT_TRUE(input.has_value()) << error;
    if (!input.has_value()) return found;
    game.engine.SetInputSource(&*input);
    int64_t end = input->lastFrame() + stopAfter;
    std::string state;
    int64_t since = 0;
    std::map<const MainTitle*, engine::Vector3> titlesAt;
    while (engine::Time::frameCount() < end) {
        game.Step();
        // The menu's title slides in from above, across the HUD, and slides away again, as its
        // rules have it: the screen is looked at once every title has come to rest.
        bool titleMoving = false;
        std::map<const MainTitle*, engine::Vector3> nowAt;
        for (const MainTitle* title : engine::FindObjectsOfType<MainTitle>()) {
            const engine::Vector3 at = title->transform()->position();
            const auto before = titlesAt.find(title);
            if (before == titlesAt.end() || engine::Vector3::Distance(before->second, at) > 1e-4f)
                titleMoving = true;
            nowAt[title] = at;
        }
        titlesAt = std::move(nowAt);
        const std::string now = StateName();
        if (now != state) {
            state = now;
            since = engine::Time::frameCount();
            if (!looks.holdIn.empty() && state == looks.holdIn) {
                game.engine.SetInputSource(nullptr);
                end = since + stopAfter;
            }
        }
        const int64_t age = engine::Time::frameCount() - since;
        if (state.empty() || age < looks.settle || (age - looks.settle) % looks.every != 0)
            continue;
        if (!looks.states.empty() && !looks.states.contains(state)) continue;
        // A state may move the camera again while it lasts (the main menu pans to the fusion
        // place and back): the screen is looked at where the camera has arrived, not on the way.
        const CameraController* camera = CameraController::Instance();
        if (camera != nullptr && (!camera->MovementIsDone() || !camera->ZoomIsDone())) continue;
        if (titleMoving) continue;
        for (const std::string& fault : layout_check::FaultsOnScreen()) found[state].insert(fault);
    }
    return found;
}

std::string Describe(const std::map<std::string, std::set<std::string>>& found) {
    std::string out;
    for (const auto& [state, faults] : found)
        for (const std::string& fault : faults) out += "  in " + state + ": " + fault + "\n";
    return out;
}

// The drawn extent of `object` and its children in the play plane, or none when nothing draws.
std::optional<engine::Rect> Drawn(const engine::GameObject& object) {
    std::optional<engine::Rect> around;
    for (const engine::Renderer* r : object.GetComponentsInChildren<engine::Renderer>(false)) {
        if (!r->isActiveAndEnabled()) continue;
        const engine::Bounds b = r->bounds();
        const engine::Rect rect{b.min().x, b.min().y, b.max().x - b.min().x, b.max().y - b.min().y};
        if (!around) {
            around = rect;
            continue;
        }
        const float x0 = std::min(around->xMin(), rect.xMin());
        const float y0 = std::min(around->yMin(), rect.yMin());
        const float x1 = std::max(around->xMax(), rect.xMax());
        const float y1 = std::max(around->yMax(), rect.yMax());
        around = engine::Rect{x0, y0, x1 - x0, y1 - y0};
    }
    return around;
}

bool Apart(const engine::Rect& a, const engine::Rect& b) {
    return a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() ||
           b.yMax() <= a.yMin();
}

} // namespace

// The checker itself, on boxes laid out by hand: what a player would call a clash is found,
// what lies inside another by design (a caption on its button) is not.
TEST(LayoutCheckTest, FindsOverlapsAndCutsButNotWhatLiesInside) {
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::vector<std::string> faults;
    };
    const std::vector<Case> cases{
        {"a caption inside its button",
         {{"Button", {100, 100, 220, 80}}, {"Button/Caption", {150, 125, 120, 30}}},
         {}},
        {"a button over a hint",
         {{"Ready", {160, 105, 220, 80}}, {"Hint", {170, 108, 200, 30}}},
         {"Ready overlaps Hint"}},
        {"a caption that spills out of its button",
         {{"Button", {100, 100, 220, 80}}, {"Button/Caption", {90, 125, 240, 30}}},
         {"Button overlaps Button/Caption"}},
        {"a button across a price",
         {{"Ready", {160, 105, 220, 80}}, {"Price", {300, 150, 120, 36}}},
         {"Ready overlaps Price"}},
        {"two labels that only touch",
         {{"Left", {0, 0, 100, 40}}, {"Right", {101, 0, 100, 40}}},
         {}},
        {"a label cut by the right edge",
         {{"Coins jar", {480, 400, 120, 40}}},
         {"Coins jar leaves the screen"}},
        {"a page wholly off the screen",
         {{"Options/Title", {700, 400, 300, 60}}, {"Options/Button", {720, 380, 300, 60}}},
         {}},
        {"a box one pixel past the edge", {{"Edge", {-1, 0, 100, 40}}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Faults(c.items, 540, 960), c.faults) << c.what;
    }
}

// The checker on a small screen: a solid panel drawn over a button and a label hides them, a
// see-through dim or a panel drawn under them does not, nor one that covers only a part.
TEST(LayoutCheckTest, WhatASolidPanelIsDrawnOverIsNotSeen) {
    struct Case {
        const char* what;
        float coverAlpha;
        engine::Vector2 coverSize;
        bool coverOnTop;
        bool hidden;
    };
    const std::vector<Case> cases{
        {"a solid panel over them", 1, {400, 400}, true, true},
        {"a see-through dim over them", 0.55f, {540, 960}, true, false},
        {"a solid panel under them", 1, {400, 400}, false, false},
        {"a solid panel over a part of them", 1, {100, 100}, true, false},
    };
    for (const Case& c : cases) {
        engine::Engine engine;
        engine.BuildBatch([&c] {
            GameObject* root = GameObject::Create("UI");
            engine::RectTransform::Require(root);
            root->AddComponent<engine::Canvas>();
            auto add = [root](const char* name, engine::Vector2 size) {
                GameObject* go = GameObject::Create(name);
                go->transform()->SetParent(root->transform(), false);
                engine::RectTransform::Require(go)->SetSizeDelta(size);
                return go;
            };
            auto cover = [&] {
                add("Panel", c.coverSize)
                    ->AddComponent<engine::Image>()
                    ->SetColor({0, 0, 0.5f, c.coverAlpha});
            };
            if (!c.coverOnTop) cover();
            GameObject* ready = add("Ready", {200, 64});
            ready->AddComponent<engine::Button>()->SetTargetGraphic(
                ready->AddComponent<engine::Image>());
            add("Title", {300, 40})->AddComponent<engine::Text>()->SetText("Daily gift");
            if (c.coverOnTop) cover();
        });
        engine.Step(1.0f / 60);
        std::set<std::string> seen;
        for (const Item& item : layout_check::VisibleItems()) seen.insert(item.name);
        EXPECT_EQ(seen.contains("UI/Ready"), !c.hidden) << c.what;
        EXPECT_EQ(seen.contains("UI/Title"), !c.hidden) << c.what;
    }
}

// The screens draw over the whole world: a speech bubble's words wholly under a screen's solid
// panel are out of sight, words that reach out beside a small one are not.
TEST(LayoutCheckTest, AWorldTextUnderAScreensSolidPanelIsNotSeen) {
    struct Case {
        const char* what;
        engine::Vector2 panelSize;
        bool hidden;
    };
    const std::vector<Case> cases{
        {"a panel wider than the words", {400, 400}, true},
        {"a panel narrower than the words", {20, 20}, false},
    };
    for (const Case& c : cases) {
        engine::Engine engine;
        engine.BuildBatch([&c] {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->transform()->SetPosition({0, 0, -10});
            cam->AddComponent<engine::Camera>()->SetOrthographicSize(5);
            GameObject* bubble = GameObject::Create("Bubble");
            auto* words = bubble->AddComponent<engine::TextRenderer>();
            words->SetText("Welcome back!");
            words->SetCharacterSize(0.3f);
            GameObject* root = GameObject::Create("UI");
            engine::RectTransform::Require(root);
            root->AddComponent<engine::Canvas>();
            GameObject* panel = GameObject::Create("Panel");
            panel->transform()->SetParent(root->transform(), false);
            engine::RectTransform::Require(panel)->SetSizeDelta(c.panelSize);
            panel->AddComponent<engine::Image>()->SetColor({0, 0, 0.5f, 1});
        });
        engine.Step(1.0f / 60);
        std::set<std::string> seen;
        for (const Item& item : layout_check::VisibleItems()) seen.insert(item.name);
        EXPECT_EQ(seen.contains("Bubble"), !c.hidden) << c.what;
    }
}

// Every settled state of the shipped first game shows its texts and buttons apart and whole.
TEST(LayoutCheckTest, TheFirstGameKeepsItsTextsAndButtonsApartAndOnTheScreen) {
    const auto found = FaultsAlongTheRoad(ReadFile(DemoScript("first-game")), 300);
    EXPECT_TRUE(found.empty()) << "layout faults on the first game's road:\n" << Describe(found);
}

// The screens of a lost run, looked at closely while they last: the game-over countdown with
// its continue jar and hints, then the reward jar's appearance, where the player stops so its
// "Awesome!" button stays up above the tab bar.
TEST(LayoutCheckTest, TheScreensOfALostRunKeepTheirTextsApartWhileTheyLast) {
    const Looks closely{.settle = 60,
                        .every = 10,
                        .states = {"GameOverState", "RewardAppearState"},
                        .holdIn = "RewardAppearState"};
    const auto found = FaultsAlongTheRoad(ReadFile(DemoScript("first-game")), 400, closely);
    EXPECT_TRUE(found.empty()) << "layout faults after the lost run:\n" << Describe(found);
}

// The game-over screen from the moment it comes up, every few frames: the genie flies down to
// its place past the title, the height reached and the floors to the next gem, and its bubble
// must not sweep across them on the way.
TEST(LayoutCheckTest, TheGameOverGeniesBubbleStaysClearOfTheHeightBoxesAsItComesDown) {
    const Looks closely{.settle = 20, .every = 4, .states = {"GameOverState"}};
    const auto found = FaultsAlongTheRoad(ReadFile(DemoScript("first-game")), 300, closely);
    EXPECT_TRUE(found.empty()) << "layout faults as the game over comes up:\n" << Describe(found);
}

// The main menu after the lost run, looked at closely while it lasts: the jars glide onto the
// shelf under the daily gift, its reveal jar hands out the gift, the ad jar leaves once the
// free jar is ready, and the jar the player opens sends the shelf away as the round begins.
// No jar's tag crosses another's or the screen's edge on the way.
TEST(LayoutCheckTest, TheMenusJarsKeepTheirTagsApartWhileTheyComeAndGo) {
    const Looks closely{.settle = 60, .every = 10, .states = {"ContinueState", "VaseOpenedState"}};
    const auto found = FaultsAlongTheRoad(ReadFile(DemoScript("first-game")), 300, closely);
    EXPECT_TRUE(found.empty()) << "layout faults in the menu and its jar:\n" << Describe(found);
}

// The unlock screen, every few frames: its banner comes and goes under the HUD's counters,
// and the unlock genie's bubble stays below them.
TEST(LayoutCheckTest, TheUnlockScreenKeepsItsBannerAndTheGeniesBubbleUnderTheHud) {
    const Looks closely{.settle = 60, .every = 5, .states = {"UnlockState"}};
    const auto found = FaultsAlongTheRoad(ReadFile(DemoScript("first-game")), 300, closely);
    EXPECT_TRUE(found.empty()) << "layout faults on the unlock screen:\n" << Describe(found);
}

// While the genie visits, the crew on the tower stays in sight: neither the genie nor its jars
// are drawn over an avatar standing in a slot.
TEST(LayoutCheckTest, TheGeniesVisitsLeaveTheCrewOnTheTowerInSight) {
    const std::string script = ReadFile(DemoScript("first-game"));
    TempDir data{"layout-genie"};
    Game game(data.path, "");
    std::string error;
    std::optional<engine::InputScript> input = engine::InputScript::Parse(script, error);
    ASSERT_TRUE(input.has_value()) << error;
    game.engine.SetInputSource(&*input);
    std::set<std::string> covered;
    std::set<std::string> visits;
    std::string state;
    int64_t since = 0;
    // Up to the end of the first ordinary visit.
    while (engine::Time::frameCount() < input->lastFrame() &&
           !(visits.contains("GenieState") && state != "GenieState")) {
        game.Step();
        if (StateName() != state) {
            state = StateName();
            since = engine::Time::frameCount();
        }
        // Once the genie has come down (its entry takes 1.2 s), every half second.
        const int64_t age = engine::Time::frameCount() - since;
        if ((state != "GenieState" && state != "TutorialGenieState") || age < 90 || age % 30 != 0)
            continue;
        Genie* genie = Genie::currentGenie.get();
        if (genie == nullptr) continue;
        visits.insert(state);
        std::vector<std::pair<std::string, engine::Rect>> covers;
        if (auto drawn = Drawn(*genie->gameObject())) covers.emplace_back("the genie", *drawn);
        for (Vase* jar : engine::FindObjectsOfType<Vase>(false))
            if (auto drawn = Drawn(*jar->gameObject())) covers.emplace_back("a jar", *drawn);
        for (const auto& slot : GameManager::Instance()->avatarSlots) {
            if (slot == nullptr || slot->IsFree()) continue;
            const auto avatar = Drawn(*slot->Avatar()->gameObject());
            if (!avatar) continue;
            for (const auto& [what, rect] : covers)
                if (!Apart(rect, *avatar)) covered.insert(state + ": " + what);
        }
    }
    EXPECT_EQ(visits, (std::set<std::string>{"GenieState", "TutorialGenieState"}));
    std::string out;
    for (const std::string& c : covered) out += "  " + c + " covers the crew\n";
    EXPECT_TRUE(covered.empty()) << out;
}

// Every jar the genie offers is seen and tapped where it stands: nothing of the genie is drawn
// over most of a jar at rest on its shelf, in the menu, at the genie's visits and after a loss.
TEST(LayoutCheckTest, TheGenieLeavesEveryJarOnItsShelfInSight) {
    const std::string script = ReadFile(DemoScript("first-game"));
    TempDir data{"layout-jars"};
    Game game(data.path, "");
    std::string error;
    std::optional<engine::InputScript> input = engine::InputScript::Parse(script, error);
    ASSERT_TRUE(input.has_value()) << error;
    game.engine.SetInputSource(&*input);
    using Key = std::pair<int, int>;
    auto key = [](const engine::Renderer* r) {
        return Key{engine::SortingLayers::IndexOf(r->sortingLayerName()), r->sortingOrder()};
    };
    auto area = [](const engine::Rect& r) {
        return std::max(r.width, 0.0f) * std::max(r.height, 0.0f);
    };
    std::set<std::string> hidden;
    std::set<std::string> looked;
    std::string state;
    int64_t since = 0;
    while (engine::Time::frameCount() < input->lastFrame()) {
        game.Step();
        if (StateName() != state) {
            state = StateName();
            since = engine::Time::frameCount();
        }
        const int64_t age = engine::Time::frameCount() - since;
        if (age < 90 || age % 30 != 0) continue;
        Genie* genie = Genie::currentGenie.get();
        if (genie == nullptr || genie->vases == nullptr) continue;
        // While one jar is lifted above the dimming overlay, the overlay takes the taps and the
        // shelf waits behind it.
        if (engine::FindObjectOfType<OverlayObject>(false) != nullptr) continue;
        for (const auto& entry : genie->vases->vaseSlots) {
            Vase* jar = entry.vase.get();
            if (jar == nullptr || entry.slot == nullptr || !jar->gameObject()->activeInHierarchy())
                continue;
            // At rest in its slot: a jar still gliding is not yet there to tap.
            if ((entry.slot->position() - jar->transform()->position()).magnitude() > 0.05f)
                continue;
            const auto drawn = Drawn(*jar->gameObject());
            if (!drawn || area(*drawn) <= 0) continue;
            Key front{-1, 0};
            for (const engine::Renderer* r :
                 jar->gameObject()->GetComponentsInChildren<engine::Renderer>(false))
                if (r->isActiveAndEnabled()) front = std::max(front, key(r));
            // The part of the jar under genie parts drawn above the jar's own front.
            std::optional<engine::Rect> over;
            for (const engine::Renderer* r :
                 genie->gameObject()->GetComponentsInChildren<engine::Renderer>(false)) {
                if (!r->isActiveAndEnabled() || key(r) <= front) continue;
                if (r->transform()->IsChildOf(jar->transform())) continue;
                // The clouds it carries to the tower are the player's, not the genie's.
                if (r->GetComponentInParent<AvatarCloud>() != nullptr) continue;
                const engine::Bounds b = r->bounds();
                const float x0 = std::max(b.min().x, drawn->xMin());
                const float y0 = std::max(b.min().y, drawn->yMin());
                const float x1 = std::min(b.max().x, drawn->xMax());
                const float y1 = std::min(b.max().y, drawn->yMax());
                if (x1 <= x0 || y1 <= y0) continue;
                if (!over) {
                    over = engine::Rect{x0, y0, x1 - x0, y1 - y0};
                    continue;
                }
                const float u0 = std::min(over->xMin(), x0), v0 = std::min(over->yMin(), y0);
                const float u1 = std::max(over->xMax(), x1), v1 = std::max(over->yMax(), y1);
                over = engine::Rect{u0, v0, u1 - u0, v1 - v0};
            }
            looked.insert(state);
            if (over && area(*over) > 0.5f * area(*drawn))
                hidden.insert(state + ": " + jar->gameObject()->name());
        }
    }
    EXPECT_TRUE(looked.contains("ContinueState")) << "the menu's shelf was looked at";
    std::string out;
    for (const std::string& h : hidden) out += "  " + h + " is mostly behind the genie\n";
    EXPECT_TRUE(hidden.empty()) << out;
}

// The screens a player opens in a fight: the pause page, then the countdown back to play.
TEST(LayoutCheckTest, ThePausePageAndItsCountdownKeepTheirTextsApart) {
    std::string script = ReadFile(DemoScript("first-game"));
    // Cut where the first ordinary fight has begun, then pause and resume.
    std::istringstream lines(script);
    std::string kept;
    int64_t fightFrame = 0;
    {
        TempDir data{"layout-fight"};
        Game game(data.path, "");
        std::string error;
        std::optional<engine::InputScript> input = engine::InputScript::Parse(script, error);
        ASSERT_TRUE(input.has_value()) << error;
        game.engine.SetInputSource(&*input);
        while (StateName() != "DefendState" && engine::Time::frameCount() < input->lastFrame())
            game.Step();
        fightFrame = engine::Time::frameCount();
    }
    ASSERT_GT(fightFrame, 0) << "the first game never reached a fight";
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        int64_t frame = 0;
        if (words >> frame && frame >= fightFrame + 200) break;
        kept += line + "\n";
    }
    const int64_t pause = fightFrame + 200;
    kept += std::to_string(pause) + " key escape\n";
    kept += std::to_string(pause + kSettleFrames + 40) + " key escape\n";
    const auto found = FaultsAlongTheRoad(kept, 240);
    EXPECT_TRUE(found.empty()) << "layout faults around the pause page:\n" << Describe(found);
}

// A returning player's menu, with the crew the first game left on the tower and the genie's
// ready button up.
TEST(LayoutCheckTest, AReturningPlayersMenuKeepsItsReadyButtonClearOfTheJarsAndTheHint) {
    TempDir data{"layout-return"};
    ASSERT_EQ(PlayDemo("first-game", data.path), 0);
    Game game(data.path, "");
    std::set<std::string> faults;
    bool readyShown = false, promotionsOff = false;
    for (int frame = 0; frame < 1200; ++frame) {
        game.Step();
        // The menu itself, as a player sees it once the offers that cover it are gone.
        if (StateName() == "ContinueState" && !promotionsOff) {
            ShippedGame::WithoutPromotions();
            promotionsOff = true;
        }
        if (StateName() != "ContinueState" || frame < 600 || frame % 120 != 0) continue;
        GenieUIPanel* panel = GenieUIPanel::CurrentPanel.get();
        readyShown = readyShown || (panel != nullptr && panel->readyButton != nullptr &&
                                    panel->readyButton->activeInHierarchy());
        for (const std::string& fault : layout_check::FaultsOnScreen()) faults.insert(fault);
    }
    EXPECT_TRUE(readyShown) << "the menu never offered the ready button";
    std::string out;
    for (const std::string& fault : faults) out += "  " + fault + "\n";
    EXPECT_TRUE(faults.empty()) << "layout faults in the returning player's menu:\n" << out;
}

// The menu's pages over the shelf, the settings and the friends page opened from them: the
// genie's ready button, drawn over every screen, stays off them while each is shown.
TEST(LayoutCheckTest, TheMenusPagesKeepTheGeniesReadyButtonOffThem) {
    TempDir data{"layout-pages"};
    ASSERT_NO_FATAL_FAILURE(PrepareDemoData("social", data.path));
    Game game(data.path, "");
    std::string error;
    std::optional<engine::InputScript> input =
        engine::InputScript::Parse(ReadFile(DemoScript("social")), error);
    ASSERT_TRUE(input.has_value()) << error;
    game.engine.SetInputSource(&*input);
    std::set<std::string> pages;
    std::set<std::string> faults;
    const ScreenCanvas* shown = nullptr;
    int64_t since = 0;
    // Up to the way back from the friends page to the menu.
    while (engine::Time::frameCount() < 1400) {
        game.Step();
        const ScreenCanvas* now = ScreenCanvas::GetNextScreenCanvas() == nullptr
                                      ? ScreenCanvas::GetCurrentScreenCanvas()
                                      : nullptr;
        if (now != shown) shown = now, since = engine::Time::frameCount();
        // A page at rest, once its second's slide in is over.
        if (shown == nullptr || engine::Time::frameCount() - since < 60) continue;
        const std::string page = shown->gameObject()->name();
        if (page == "ContinueScreen") continue;
        pages.insert(page);
        for (const std::string& fault : layout_check::FaultsOnScreen())
            if (fault.find("GeniePanel/Ready") != std::string::npos)
                faults.insert(page + ": " + fault);
    }
    EXPECT_EQ(pages, (std::set<std::string>{"SettingsScreen", "SocialScreen"}));
    std::string out;
    for (const std::string& fault : faults) out += "  " + fault + "\n";
    EXPECT_TRUE(faults.empty()) << "the ready button on the menu's pages:\n" << out;
}

// A fresh game replaying the shipped first game's script, for a test to step and look at.
struct FirstGameReplay {
    TempDir data;
    Game game;
    std::optional<engine::InputScript> input;

    explicit FirstGameReplay(const char* folder) : data{folder}, game(data.path, "") {
        std::string error;
        input = engine::InputScript::Parse(ReadFile(DemoScript("first-game")), error);
        EXPECT_TRUE(input.has_value()) << error;
        if (input.has_value()) game.engine.SetInputSource(&*input);
    }
    int64_t end() const { return input.has_value() ? input->lastFrame() : 0; }
};

// The prize jar of the first ordinary visit: the hand that asks for a tap points up at the jar
// where it rests, from just under it.
TEST(LayoutCheckTest, ThePrizeJarsHandPointsAtTheJarWhereItRests) {
    FirstGameReplay replay{"layout-prize"};
    ASSERT_TRUE(replay.input.has_value());
    Game& game = replay.game;
    HeightVase* jar = nullptr;
    while (jar == nullptr && engine::Time::frameCount() < replay.end()) {
        game.Step();
        jar = engine::FindObjectOfType<HeightVase>(false);
    }
    ASSERT_NE(jar, nullptr) << "the first game never met the prize jar";
    const engine::Ref<HeightVase> prize(jar);
    // Left alone, the jar glides to its place.
    game.engine.SetInputSource(nullptr);
    game.Step(90);
    ASSERT_NE(prize, nullptr);
    const engine::Rect drawn = *Drawn(*prize->gameObject());
    const engine::Vector3 low =
        engine::Camera::main()->WorldToScreenPoint({drawn.xMin(), drawn.yMin(), 0});
    const engine::Vector3 high =
        engine::Camera::main()->WorldToScreenPoint({drawn.xMax(), drawn.yMax(), 0});
    TutorialHandManager* hints = TutorialHandManager::Instance();
    ASSERT_NE(hints, nullptr);
    engine::Transform* hand = hints->tapRewardJar.root->transform()->Find("Hand");
    ASSERT_NE(hand, nullptr);
    const auto* rect = hand->GetComponent<engine::RectTransform>();
    const engine::Rect at = layout_check::OnScreen(rect, rect->rect());
    const float tipX = at.x + at.width / 2;
    EXPECT_GT(tipX, low.x);
    EXPECT_LT(tipX, high.x);
    EXPECT_LE(at.yMax(), low.y + layout_check::kSlack) << "the hand lies under the jar";
    EXPECT_GT(at.yMax(), low.y - 40) << "close under it";
}

// The first game's prize jar spits its coins, then its gems: each amount's label has gone
// before the next one rises to the same place over the jar.
TEST(LayoutCheckTest, ThePrizeJarsAmountsShowOneAtATime) {
    FirstGameReplay replay{"layout-amounts"};
    ASSERT_TRUE(replay.input.has_value());
    Game& game = replay.game;
    std::set<std::string> amounts;
    std::set<std::string> faults;
    while (engine::Time::frameCount() < replay.end()) {
        game.Step();
        if (engine::FindObjectOfType<HeightVase>(false) == nullptr) continue;
        for (CurrencyLabel* label : engine::FindObjectsOfType<CurrencyLabel>(false))
            amounts.insert(label->quantityText->text());
        for (const std::string& fault : layout_check::FaultsOnScreen()) {
            const size_t first = fault.find("CurrencyLabel");
            if (first != std::string::npos &&
                fault.find("CurrencyLabel", first + 1) != std::string::npos)
                faults.insert(fault);
        }
    }
    EXPECT_GE(amounts.size(), 2U) << "the prize jar never showed both its amounts";
    std::string out;
    for (const std::string& fault : faults) out += "  " + fault + "\n";
    EXPECT_TRUE(faults.empty()) << "the prize jar's amounts over each other:\n" << out;
}

// The difficulty level belongs to a round in play: the build and the fight show it, the menu
// and the genie's visits, whose jars and price tags stand where it sits, do not.
TEST(LayoutCheckTest, TheDifficultyShowsOnlyInTheRoundsPhases) {
    FirstGameReplay replay{"layout-difficulty"};
    ASSERT_TRUE(replay.input.has_value());
    Game& game = replay.game;
    std::map<std::string, std::set<bool>> shown;
    std::set<std::string> faults;
    while (engine::Time::frameCount() < replay.end()) {
        game.Step();
        if (engine::Time::frameCount() % 30 != 0) continue;
        const engine::Text* level = nullptr;
        for (engine::Text* text : engine::FindObjectsOfType<engine::Text>(false))
            if (text->gameObject()->name() == "Level" &&
                text->transform()->parent()->gameObject()->name() == "Difficulty")
                level = text;
        // The HUD comes with the game scene, a moment after the start.
        if (level == nullptr) continue;
        shown[StateName()].insert(layout_check::Shows(level));
        for (const std::string& fault : layout_check::FaultsOnScreen())
            if (fault.find("Difficulty") != std::string::npos)
                faults.insert(StateName() + ": " + fault);
    }
    for (const char* state : {"BuildState", "DefendState"})
        EXPECT_EQ(shown[state], std::set<bool>{true}) << state;
    for (const char* state :
         {"TutorialGenieState", "GenieState", "VaseOpenedState", "ContinueState"})
        EXPECT_EQ(shown[state], std::set<bool>{false}) << state;
    std::string out;
    for (const std::string& fault : faults) out += "  " + fault + "\n";
    EXPECT_TRUE(faults.empty()) << "the difficulty over the layout:\n" << out;
}

// The shipped demos touch down only on the screen: a player taps what they see, not a jar still
// gliding in from beside it (a swipe may run off the edge).
TEST(LayoutCheckTest, EveryShippedDemoTouchesOnlyTheScreen) {
    for (const char* demo :
         {"first-game", "extras", "store", "collection", "fusion", "ads", "social", "combat"}) {
        std::istringstream lines(ReadFile(DemoScript(demo)));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            int64_t frame = 0;
            std::string command;
            float x = 0, y = 0;
            if (!(words >> frame >> command)) continue;
            if (command != "tap" && command != "down") continue;
            ASSERT_TRUE(words >> x >> y) << demo << ": " << line;
            EXPECT_TRUE(x >= 0 && x <= 540 && y >= 0 && y <= 960) << demo << ": " << line;
        }
    }
}

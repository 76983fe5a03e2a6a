#include "content/GameScene.h"

#include <array>

#include "avatars/AvatarSlot.h"
#include "avatars/GalleryReferences.h"
#include "content/AvatarStatsContent.h"
#include "content/AvatarTemplates.h"
#include "content/BirdSpawning.h"
#include "content/BuildContent.h"
#include "content/CloudTemplates.h"
#include "content/DefendPanel.h"
#include "content/DefendTemplates.h"
#include "content/FusionContent.h"
#include "content/GameOverContent.h"
#include "content/GenieTemplates.h"
#include "content/JarContent.h"
#include "content/MenuContent.h"
#include "content/Palette.h"
#include "content/RewardContent.h"
#include "content/SceneParts.h"
#include "content/ScreenTemplates.h"
#include "content/TutorialContent.h"
#include "content/UnlockStage.h"
#include "content/UnlocksContent.h"
#include "content/WalletContent.h"
#include "content/WorldContent.h"
#include "core/BuildingInputController.h"
#include "core/CameraController.h"
#include "core/ContinueReferences.h"
#include "core/GameManager.h"
#include "core/GameOverReferences.h"
#include "core/GamePlayStats.h"
#include "core/HeightTextUI.h"
#include "core/IntroReferences.h"
#include "core/LevelController.h"
#include "core/PlayerBestReporter.h"
#include "core/Pool.h"
#include "core/Tower.h"
#include "defend/BossReferences.h"
#include "defend/ConditionOfDefeat.h"
#include "defend/DefendInputController.h"
#include "defend/DefendReferences.h"
#include "defend/SpawnController.h"
#include "economy/DailyGiftController.h"
#include "economy/GenieReferences.h"
#include "economy/TutorialGenieReferences.h"
#include "economy/UnlockManager.h"
#include "economy/UnlockReferences.h"
#include "economy/VaseDropReferences.h"
#include "economy/VaseOpenedReferences.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/PhysicsRaycaster.h"
#include "engine/SpriteRenderer.h"
#include "engine/UICanvas.h"
#include "engine/UIGraphics.h"
#include "monetisation/LocalOverrideParams.h"
#include "services/RemoteGameDesign.h"
#include "ui/DesignOverlayScreen.h"
#include "ui/GeneralUI.h"
#include "ui/InterpolationController.h"
#include "ui/TutorialAnimationReferences.h"
#include "ui/UIWidgetMaker.h"

using namespace engine;

namespace {

using scene_parts::Shape;

constexpr Color SLOT = palette::SLOT;

// The tower's four slots stand on its top floor, two on each side, within its width: the crew
// stands shoulder to shoulder (the avatars are wider than a quarter of the floor).
constexpr std::array<Vector3, 4> SLOT_PLACES{{
    {-0.23f, 0, 0},
    {0.23f, 0, 0},
    {-0.68f, 0, 0},
    {0.68f, 0, 0},
}};
constexpr Vector2 SLOT_SIZE{0.4f, 0.14f};

// The genie's visits, from the fight's view (1.2 below the top floor): the view 2.1 higher puts
// the top floor 0.9 below the screen's middle; the genie 2.6 above the floor hangs its shelf's
// jars over the crew's heads and its bubble under the HUD.
constexpr Vector3 GENIE_VIEW{0, 2.1f, 0};
constexpr Vector3 GENIE_PLACE{0, 3.8f, -1};

// Left of the tower's wall, below the view's bottom edge.
constexpr Vector3 CLIMB_FOOT{-1.05f, -AVATAR_CLIMB_HEIGHT + 0.25f, 0};

template <class T>
T* MakeHolder(const char* name, Transform* parent) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    return go->AddComponent<T>();
}

} // namespace

void BuildGameScene() {
    const CameraRig rig = BuildCameraRig();
    // The sky and the ground, then the tower's floors, draw behind everything on the default
    // layer; the crew and their clouds act above it, badges of clouds lifted over the overlay and
    // of the gallery's chosen cloud above those, and what is brought to the front (the genie's
    // speech as it opens) draws over it all.
    SortingLayers::SetOrder(
        {SCENERY_LAYER, TOWER_LAYER, "Default", "Action", "Overlay", "Front", "FrontAction"});

    GameObject::Create("Pool")->AddComponent<Pool>();
    DefendTemplates::SetUpFightLayers();
    // Ticks the code-driven interpolations (the genie's moves among them).
    GameObject::Create("InterpolationController")->AddComponent<InterpolationController>();

    const TowerWorld world = BuildTower();
    const Scenery scenery = BuildScenery(rig.position);

    // The interface layer and the screens the game core pushes; made before the manager so that
    // the interface hears its first state change.
    const InterfaceTemplates screens = BuildInterface();
    // The HUD's height during a round is the whole tower's: a returning round starts on the
    // floors it kept, and "0 m" over them would read wrong. The floors of this round alone are
    // counted on the game-over screen.
    if (GeneralUI* hud = GeneralUI::Instance();
        hud != nullptr && hud->partialHeight.root != nullptr) {
        hud->partialHeight.root->AddComponent<HeightTextUI>()->mode =
            HeightTextUI::HeightMode::Total;
    }
    BuildWallet();
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) {
        DefendTemplates::RegisterFightWidgets(*maker);
        DefendPanel::Register(*maker);
        BuildAvatarStatsInterface(*maker);
        if (maker->canvas != nullptr)
            TutorialContent::BuildTutorialHints(maker->canvas->transform());
    }

    GameObject* managerGo = GameObject::Create("GameManager");
    managerGo->AddComponent<GamePlayStats>();
    // The HUD's best score.
    if (GeneralUI* hud = GeneralUI::Instance(); hud != nullptr && hud->bestHeight.root != nullptr) {
        if (Transform* value = hud->bestHeight.root->transform()->Find("Value"))
            value->gameObject()->AddComponent<HeightTextUI>()->mode =
                HeightTextUI::HeightMode::Best;
    }
    managerGo->AddComponent<PlayerBestReporter>();
    managerGo->AddComponent<ConditionOfDefeat>();
    auto* manager = managerGo->AddComponent<GameManager>();
    for (size_t i = 0; i < SLOT_PLACES.size(); ++i) {
        GameObject* slotGo = Shape("AvatarSlot", world.avatarSlots, SLOT_PLACES[i], SLOT_SIZE, SLOT,
                                   SpriteShape::Ellipse, 0);
        auto* slot = slotGo->AddComponent<AvatarSlot>();
        slot->zOrder = static_cast<int>(i) + 1;
        manager->avatarSlots.emplace_back(slot);
    }

    GameObject* singletons = GameObject::Create("Controllers");
    LevelController* levels =
        MakeHolder<LevelController>("LevelController", singletons->transform());
    levels->gameObject()->AddComponent<MarrowgateUtils::GameDesignParamOverride>("LevelController");
    BuildUnlockGem(*MakeHolder<UnlockManager>("UnlockManager", singletons->transform()));
    BuildCloudFactory(singletons->transform());
    MakeHolder<DefendInputController>("DefendInputController", singletons->transform());
    // The designer's store values, handed to the hub as local overrides.
    MakeHolder<LocalOverrideParams>("LocalOverrideParams", singletons->transform());
#ifndef NDEBUG
    // A developer build opens the designers' overlay on F2.
    MakeHolder<DesignOverlayOpener>("DesignOverlayOpener", singletons->transform());
#endif
    MakeHolder<BuildingInputController>("BuildingInputController", singletons->transform())->tower =
        world.tower;
    manager->spawnController =
        BirdSpawning::BuildBirdSpawning(singletons->transform(), world.tower->towerTop.get());

    manager->pauseScreen = screens.pauseScreen;
    manager->gameplayScreen = screens.gameplayScreen;

    // Per-state scene data; the camera looks at the tower until the states place it.
    GameObject* references = GameObject::Create("References");
    Transform* refs = references->transform();
    // The intro looks at the foot of the tower; the main menu then at its top.
    GameObject* introView = GameObject::Create("IntroView");
    introView->transform()->SetParent(refs, false);
    introView->transform()->SetPosition({0, 3.2f, 0});
    MakeHolder<IntroReferences>("Intro", refs)->cameraReference = introView->transform();
    auto* menu = MakeHolder<ContinueReferences>("Continue", refs);
    menu->mainScreen = screens.mainScreen;
    menu->cameraReference = world.topView;
    // The genie's shelf hangs below the tower's top, clear of the crew and the title.
    GameObject* genieSpot = GameObject::Create("GenieSpot");
    genieSpot->transform()->SetParent(world.topView, false);
    genieSpot->transform()->SetLocalPosition({0, -2.2f, 0});
    menu->genieReference = genieSpot->transform();
    menu->genieTemplate = BuildJarShelfGenie();
    BuildMenuTitle(*menu, world.topView);
    BuildFusionPlace(refs, world.topView, *menu, screens.fusionScreen);
    DailyGiftController* gift = BuildDailyGift(singletons->transform());
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) BuildJarInterface(*maker);
    auto* gameOver = MakeHolder<GameOverReferences>("GameOver", refs);
    BuildBuildPhase(refs, world);
    // An avatar dropped by a bird climbs back from below the view to beside the top floor (its
    // template's climb end lies as far above this).
    GameObject* climbFoot = GameObject::Create("ClimbFoot");
    climbFoot->transform()->SetParent(world.tower->towerTop.get(), false);
    climbFoot->transform()->SetLocalPosition(CLIMB_FOOT);
    // Both defend phases look at the tower's top, where the birds attack.
    for (auto [name, kind] :
         {std::pair{"Defend", DefendReferences::DefendKind::Generic},
          std::pair{"TutorialDefend", DefendReferences::DefendKind::Tutorial}}) {
        auto* defend = MakeHolder<DefendReferences>(name, refs);
        defend->defendKind = kind;
        defend->cameraReference = world.topView;
        defend->cameraZoom = 0;
        defend->climbReference = climbFoot->transform();
        // The normal phase switches the bird spawner; the tutorial's has none of its own yet.
        defend->context = kind == DefendReferences::DefendKind::Generic
                              ? manager->spawnController->transform()
                              : defend->transform();
        if (kind == DefendReferences::DefendKind::Tutorial)
            TutorialContent::BuildTutorialJarBird(*defend, world.tower->towerTop.get());
    }
    // The boss comes in at the top of the defend view, above the flight area it roams.
    auto* boss = MakeHolder<BossReferences>("Boss", refs);
    boss->context = manager->spawnController->transform();
    boss->cameraReference = world.topView;
    boss->bossTemplate = &BirdSpawning::BossBird();
    boss->bossSpawnOffset = {0, 4.2f, 0};
    boss->uiPanelTemplate = &DefendPanel::BossPanel();
    // The gallery has its place in the open sky beside the tower's top, clear of the menu's
    // genie, jars and title; the camera goes there while it is open.
    GameObject* galleryView = GameObject::Create("GalleryView");
    galleryView->transform()->SetParent(world.topView, false);
    galleryView->transform()->SetLocalPosition({14, 0, 0});
    GameObject* gallerySpot = GameObject::Create("GallerySpot");
    gallerySpot->transform()->SetParent(galleryView->transform(), false);
    gallerySpot->transform()->SetLocalPosition({0, 0.2f, -2});
    auto* gallery = MakeHolder<GalleryReferences>("Gallery", refs);
    gallery->cameraReference = galleryView->transform();
    gallery->galleryReference = gallerySpot->transform();
    auto* intro = MakeHolder<TutorialAnimationReferences>("TutorialAnimation", refs);
    intro->groundColorOverride = world.groundColor;
    TutorialContent::BuildIntroCutscene(*intro, world.topView, manager->avatarSlots[0].get());
    auto* genie = MakeHolder<GenieReferences>("Genie", refs);
    genie->background = scenery.clouds;
    genie->background2 = scenery.clouds2;
    genie->towerSections = world.sections;
    MakeHolder<VaseOpenedReferences>("VaseOpened", refs);
    auto* vaseDrop = MakeHolder<VaseDropReferences>("VaseDrop", refs);
    auto* tutorialGenie = MakeHolder<TutorialGenieReferences>("TutorialGenie", refs);
    // The genie's visits look higher than the fight, so the tower's top sits below the middle
    // of the screen; the genie and its shelf float above the crew, below the HUD and clear of
    // the ready button, and in front of the crew, so a tap on one of its jars opens the jar.
    GameObject* genieView = GameObject::Create("GenieView");
    genieView->transform()->SetParent(world.topView, false);
    genieView->transform()->SetLocalPosition(GENIE_VIEW);
    GameObject* geniePlace = GameObject::Create("GeniePlace");
    geniePlace->transform()->SetParent(world.topView, false);
    geniePlace->transform()->SetLocalPosition(GENIE_PLACE);
    genie->cameraReference = genieView->transform();
    tutorialGenie->cameraReference = genieView->transform();
    BuildGenies(singletons->transform(), geniePlace->transform(), *genie, *tutorialGenie,
                UIWidgetMaker::Instance());
    // The jar-drop visit's genie comes to the same place; without it the visit never ends.
    vaseDrop->droppedVaseGenie = Template::Find("DroppedVaseGenie");
    vaseDrop->vaseDropReference = geniePlace->transform();
    vaseDrop->cameraReference = genieView->transform();
    BuildGameOver(*gameOver, world.topView, genie->geniePrefab);
    UnlockStage::Build(*MakeHolder<UnlockReferences>("Unlock", refs), world.topView,
                       UIWidgetMaker::Instance());
    manager->birdWithUnlockgem = &UnlockStage::GemBird();
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance())
        BuildRewardContent(*maker, *references->GetComponentInChildren<GameOverReferences>(),
                           *genie, *menu, world.topView);
    gift->rewardRevealVasePrefab = BuildRevealJar();

    // The avatars' settings live below the manager, which loads their records at start-up.
    BuildAvatarSettings(managerGo->transform());
    BuildSlotGhosts(manager->avatarSlots);
    SeatStartingCrew(manager->avatarSlots);
    BuildSwapHandles(manager->avatarSlots);
    // The main menu's genie is the regular one (the shelf genie above only registers the jars):
    // it parks the opened jar's clouds on its cloud slots and its ready button starts the run.
    menu->genieTemplate = genie->geniePrefab;
}

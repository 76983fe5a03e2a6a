#include "content/GameScene.h"

#include <array>

#include "avatars/AvatarSlot.h"
#include "avatars/GalleryReferences.h"
#include "content/DefendTemplates.h"
#include "content/ScreenTemplates.h"
#include "core/BuildReferences.h"
#include "core/BuildingInputController.h"
#include "core/CameraController.h"
#include "core/ContinueReferences.h"
#include "core/GameManager.h"
#include "core/GameOverReferences.h"
#include "core/GamePlayStats.h"
#include "core/IntroReferences.h"
#include "core/LevelController.h"
#include "core/Pool.h"
#include "core/Tower.h"
#include "defend/BossReferences.h"
#include "defend/ConditionOfDefeat.h"
#include "defend/DefendInputController.h"
#include "defend/DefendReferences.h"
#include "defend/SpawnController.h"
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
#include "ui/TutorialAnimationReferences.h"
#include "ui/UIWidgetMaker.h"

using namespace engine;

namespace {

constexpr Color SKY = Color::FromRgb(0x8FC7E8);
constexpr Color GROUND = Color::FromRgb(0x5E8C3A);
constexpr Color TOWER_BASE = Color::FromRgb(0xB08150);
constexpr Color SLOT = Color::FromRgb(0xFFF4D6);

// Where the tower stands, and its four slots: two on each side of the top floor, the outer
// pair a step lower so every avatar stays in view.
constexpr Vector3 TOWER_PLACE{0, -3.2f, 0};
constexpr std::array<Vector3, 4> SLOT_PLACES{{
    {-0.55f, 0.55f, 0},
    {0.55f, 0.55f, 0},
    {-1.35f, 0.25f, 0},
    {1.35f, 0.25f, 0},
}};

GameObject* MakeShape(const char* name, Transform* parent, Vector3 localPosition, Vector2 size,
                      Color color, SpriteShape shape, int order) {
    GameObject* go = GameObject::Create(name);
    if (parent != nullptr) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(localPosition);
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->SetShape(shape);
    sprite->SetSize(size);
    sprite->SetColor(color);
    sprite->SetSortingOrder(order);
    return go;
}

template <class T>
T* MakeHolder(const char* name, Transform* parent) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    return go->AddComponent<T>();
}

} // namespace

void BuildGameScene() {
    GameObject* cameraGo = GameObject::Create("Main Camera");
    cameraGo->SetTag("MainCamera");
    cameraGo->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraGo->AddComponent<Camera>();
    camera->SetOrthographicSize(5);
    camera->SetBackgroundColor(SKY);
    cameraGo->AddComponent<PhysicsRaycaster>();
    cameraGo->AddComponent<CameraController>();

    GameObject::Create("Pool")->AddComponent<Pool>();
    DefendTemplates::SetUpFightLayers();

    MakeShape("Ground", nullptr, {0, -4.4f, 0}, {12, 2.4f}, GROUND, SpriteShape::Rectangle, -10);
    GameObject* towerGo = GameObject::Create("Tower");
    towerGo->transform()->SetPosition(TOWER_PLACE);
    towerGo->AddComponent<Tower>();
    MakeShape("Base", towerGo->transform(), {0, 0, 0}, {1.8f, 0.9f}, TOWER_BASE,
              SpriteShape::RoundedRectangle, -1);

    // The interface layer and the screens the game core pushes; made before the manager so that
    // the interface hears its first state change.
    const InterfaceTemplates screens = BuildInterface();
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance())
        DefendTemplates::RegisterFightWidgets(*maker);

    GameObject* managerGo = GameObject::Create("GameManager");
    managerGo->AddComponent<GamePlayStats>();
    managerGo->AddComponent<ConditionOfDefeat>();
    auto* manager = managerGo->AddComponent<GameManager>();
    for (size_t i = 0; i < SLOT_PLACES.size(); ++i) {
        GameObject* slotGo = MakeShape("AvatarSlot", towerGo->transform(), SLOT_PLACES[i],
                                       {0.5f, 0.16f}, SLOT, SpriteShape::Ellipse, 0);
        auto* slot = slotGo->AddComponent<AvatarSlot>();
        slot->zOrder = static_cast<int>(i) + 1;
        manager->avatarSlots.emplace_back(slot);
    }

    GameObject* singletons = GameObject::Create("Controllers");
    MakeHolder<LevelController>("LevelController", singletons->transform());
    MakeHolder<UnlockManager>("UnlockManager", singletons->transform());
    MakeHolder<DefendInputController>("DefendInputController", singletons->transform());
    MakeHolder<BuildingInputController>("BuildingInputController", singletons->transform());
    manager->spawnController =
        MakeHolder<SpawnController>("SpawnController", singletons->transform());

    manager->pauseScreen = screens.pauseScreen;
    manager->gameplayScreen = screens.gameplayScreen;

    // Per-state scene data; the camera looks at the tower until the states place it.
    GameObject* references = GameObject::Create("References");
    Transform* refs = references->transform();
    MakeHolder<IntroReferences>("Intro", refs)->cameraReference = cameraGo->transform();
    MakeHolder<ContinueReferences>("Continue", refs)->mainScreen = screens.mainScreen;
    MakeHolder<GameOverReferences>("GameOver", refs);
    MakeHolder<BuildReferences>("Build", refs);
    MakeHolder<DefendReferences>("Defend", refs)->defendKind =
        DefendReferences::DefendKind::Generic;
    MakeHolder<DefendReferences>("TutorialDefend", refs)->defendKind =
        DefendReferences::DefendKind::Tutorial;
    MakeHolder<BossReferences>("Boss", refs);
    MakeHolder<GalleryReferences>("Gallery", refs);
    MakeHolder<TutorialAnimationReferences>("TutorialAnimation", refs);
    MakeHolder<GenieReferences>("Genie", refs);
    MakeHolder<VaseOpenedReferences>("VaseOpened", refs);
    MakeHolder<VaseDropReferences>("VaseDrop", refs);
    MakeHolder<TutorialGenieReferences>("TutorialGenie", refs);
    MakeHolder<UnlockReferences>("Unlock", refs);
}

/*
 * Runs a genie's visit from arrival to removal. Start builds the panel and subscribes to events,
 * NextStage and DoneExitStage step through the stages, and Exit begins the departure. Exit does
 * not destroy the object: Update does so once neither its renderers nor its jars can be seen. A
 * stage switch has two halves, because the old stage may need several frames to leave before it
 * reports back through DoneExitStage.
 */
#include "economy/Genie.h"

#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/FusionPlatform.h"
#include "core/CameraController.h"
#include "core/CameraMovement.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Utils.h"
#include "economy/GenieDialogMng.h"
#include "economy/GenieStage.h"
#include "economy/GenieUIPanel.h"
#include "economy/Vases.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIControls.h"
#include "monetisation/IStore.h"
#include "services/Services.h"
#include "ui/UIWidgetMaker.h"

Genie::Genie() = default;
Genie::~Genie() = default;

GameState* Genie::CurrentState() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->gameState.get() : nullptr;
}

void Genie::Awake() { currentGenie = this; }

void Genie::Start() {
    genieDialog = GenieDialogMng::Instance();
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) {
        if (engine::GameObject* panel = maker->MakeGenieScreen())
            uiPanel = panel->GetComponentInChildren<GenieUIPanel>(true);
    }
    if (uiPanel != nullptr) {
        closeButton = uiPanel->readyButton;
        if (closeButton != nullptr) {
            if (auto* button = closeButton->GetComponentInChildren<engine::Button>(true))
                button->onClick.AddListener([this] { CheckoutAndExit(); }, this);
        }
    }
    GameManager* manager = GameManager::Instance();
    // A genie that arrives during ContinueState gives no greeting.
    if (dynamic_cast<ContinueState*>(CurrentState()) == nullptr && manager != nullptr)
        engine::Audio::PostEvent(GENIE_HELLO, manager->gameObject());
    ResetPriceIncrementFactors();
    GameEventDispatcher::OnVaseOpened.Add(this, &Genie::HandleVaseOpened);
    GameEventDispatcher::OnAvatarSwapped.Add(this, &Genie::HandleAvatarSwapped);
    subscribed_ = true;
    if (AvatarCloudFactory* factory = AvatarCloudFactory::Instance();
        factory != nullptr && cloudSlotsPrefab != nullptr)
        factory->Setup(*cloudSlotsPrefab, transform());
}

void Genie::Update() {
    if (currentStage >= 0 && currentStage < static_cast<int32_t>(stages.size())) {
        // During a switch the stage gets ExitUpdate instead of Update, until DoneExitStage clears
        // the flag.
        if (switchingStages) {
            stages[currentStage]->ExitUpdate();
        } else {
            stages[currentStage]->Update();
        }
    }
    // Visibility is asked only after Exit, which fills the renderer list that IsVisible reads.
    if (exit && !IsVisible()) {
        if (AvatarCloudFactory* factory = AvatarCloudFactory::Instance()) factory->DestroyClouds();
        engine::Destroy(gameObject());
    }
}

void Genie::OnDestroy() {
    // Set before the stage is aborted, so a late DoneExitStage call cannot enter another stage.
    exit = true;
    // Also after a blocked exit, which left them in place: no handler of a gone genie may run.
    RemoveHandlers();
    if (CameraController* rig = CameraController::Instance()) rig->SetZoom(0);
    if (currentStage >= 0 && currentStage < static_cast<int32_t>(stages.size()))
        stages[currentStage]->Abort();
    // A newer genie may have registered itself in Awake already, and its reference must survive
    // this one's end.
    if (currentGenie.get() == this) currentGenie.Reset();
}

void Genie::RemoveHandlers() {
    // Exit and OnDestroy both come here; the flag turns the second call into a no-op.
    if (!subscribed_) return;
    subscribed_ = false;
    GameEventDispatcher::OnVaseOpened.Remove(this, &Genie::HandleVaseOpened);
    GameEventDispatcher::OnAvatarSwapped.Remove(this, &Genie::HandleAvatarSwapped);
}

bool Genie::IsVisible() const {
    std::vector<engine::Renderer*> live;
    // Renderers may be destroyed while the genie leaves, so dead references are dropped. With none
    // left, the jars alone decide the answer.
    for (const engine::Ref<engine::Renderer>& renderer : renderers)
        if (renderer != nullptr) live.push_back(renderer.get());
    if (!live.empty() && Utils::IsVisible(engine::Camera::main(), live)) return true;
    return vases != nullptr && vases->AreVasesVisible();
}

void Genie::Exit() {
    if (exit) return;
    // Collected at the moment of exit: a renderer that is already disabled must not hold up the
    // removal.
    renderers.clear();
    for (engine::Renderer* renderer : gameObject()->GetComponentsInChildren<engine::Renderer>())
        if (renderer->enabled()) renderers.emplace_back(renderer);
    // Set before OnExit is raised, so a listener that leads back here returns at the check above.
    exit = true;
    OnExit.Raise();
    if (closeButton != nullptr) closeButton->SetActive(false);
    if (genieDialog != nullptr) genieDialog->ClearDialog();
    if (vases != nullptr) vases->Close();
    if (uiPanel != nullptr) uiPanel->Destroy();
    RemoveHandlers();
    GameEventDispatcher::GenieCheckOut(this);
}

void Genie::CheckoutAndExit() {
    // Set before Exit, so whatever the exit sets off already finds the play started.
    if (GameManager* manager = GameManager::Instance()) manager->playStarted = true;
    Exit();
}

void Genie::OnAvatarSwapped(Avatar* /*avatarIn*/, Avatar* /*avatarOut*/) {
    UpdateCloseButton(false);
}

// Passing false asks for a check and does not promise a visible button: it still needs at least
// one avatar and a hidden fusion platform. Callers therefore use it after a change to the crew as
// well as after a delay.
void Genie::UpdateCloseButton(bool forceFalse) {
    if (closeButton == nullptr) return;
    // A swap on the fusion platform is no crew to start a run with.
    closeButton->SetActive(!forceFalse && IsConfigurationValid() && !FusionPlatform::IsVisible());
}

bool Genie::IsConfigurationValid() const {
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->GetAvatarAmount() > 0;
}

void Genie::Speak() {
    if (speakAnimator == nullptr) return;
    speakAnimator->SetTrigger(SPEAK_TRIGGER);
    if (GameManager* manager = GameManager::Instance())
        engine::Audio::PostEvent(GENIE_BLA, manager->gameObject());
}

// Sets the price factor of both jars of each listed avatar back to 1, so factors from an earlier
// visit do not carry over. A product's key is the jar's prefix followed by the avatar's name.
void Genie::ResetPriceIncrementFactors() {
    MarrowgateUtils::IStore* store = MarrowgateUtils::Services::GetInstance().GetStore();
    if (store == nullptr) return;
    for (const auto& [avatarTemplate, settings] : AvatarSettings::GetAvatarsSettingsDic()) {
        store->ResetProductPriceFactor(Avatar::ORANGEJAR_SKU_PREFIX + settings->avatarName, 1.0f);
        store->ResetProductPriceFactor(Avatar::BLUEJAR_SKU_PREFIX + settings->avatarName, 1.0f);
    }
}

void Genie::ClearDialog() {
    if (genieDialog != nullptr) genieDialog->ClearDialog();
}

// Asks the current stage to leave; the index moves only in DoneExitStage. Further calls during the
// switch are ignored, so two events in a row cannot skip a stage.
void Genie::NextStage() {
    if (switchingStages) return;
    if (currentStage >= 0 && currentStage < static_cast<int32_t>(stages.size())) {
        switchingStages = true;
        stages[currentStage]->Exit();
    } else {
        // Outside the list there is no stage to wait for, so the next index is tried at once.
        DoneExitStage();
    }
}

void Genie::DoneExitStage() {
    if (exit) return;
    // With three stages, leaving index 2 gives 3: no stage is entered or updated there, and the
    // genie stays until Exit.
    ++currentStage;
    if (currentStage >= 0 && currentStage < static_cast<int32_t>(stages.size()))
        stages[currentStage]->Enter(this);
    // Cleared after Enter, so a NextStage call made inside Enter during a switch has no effect.
    switchingStages = false;
}

void Genie::MoveCameraTo(engine::Transform* anchor, float zoom) const {
    CameraController* rig = CameraController::Instance();
    // Without an anchor the zoom is left alone too, so position and zoom change together or not at
    // all.
    if (rig == nullptr || anchor == nullptr) return;
    rig->SetPosition(anchor->position(),
                     std::make_unique<CameraSmoothPositioning>(CAMERA_MOVEMENT_TIME));
    rig->SetZoom(zoom, std::make_unique<CameraSmoothZoom>(CAMERA_ZOOM_TIME));
}

/*
 * Runs a genie visit that opens with the camera on the dropped jar and ends by switching the game
 * to DefendState. Start adds to the base setup and holds the close button back for WAIT_TIME.
 * Opening a jar then moves the camera to the view kept in GenieReferences.
 */
#include "economy/DroppedVaseGenie.h"

#include "core/BuildState.h"
#include "core/GameColor.h"
#include "core/GameManager.h"
#include "core/Utils.h"
#include "defend/DefendState.h"
#include "economy/GenieReferences.h"
#include "economy/VaseDropReferences.h"
#include "engine/GameObject.h"

namespace {

GameManager* Manager() { return GameManager::Instance(); }

} // namespace

void DroppedVaseGenie::Start() {
    // The base call has to come first: it fetches closeButton, and without that UpdateCloseButton
    // returns at once.
    Genie::Start();
    BuildState::dropVase = false;
    GameManager* manager = Manager();
    VaseDropReferences* refs = manager != nullptr ? manager->vaseDropReferences.get() : nullptr;
    if (refs != nullptr) MoveCameraTo(refs->cameraReference.get(), refs->cameraZoom);
    UpdateCloseButton(true);
    StartRoutine(Utils::DelayedExecute([this] { UpdateCloseButton(false); }, WAIT_TIME));
}

void DroppedVaseGenie::Exit() {
    Genie::Exit();
    if (GameManager* manager = Manager()) manager->ChangeState<DefendState>();
    if (GameColor* color = GameColor::Instance()) color->ExitVase();
}

void DroppedVaseGenie::OnVaseOpened(Vase* /*vase*/) {
    GameManager* manager = Manager();
    GenieReferences* refs = manager != nullptr ? manager->genieReferences.get() : nullptr;
    if (refs != nullptr) MoveCameraTo(refs->cameraReference.get(), refs->cameraZoom);
}

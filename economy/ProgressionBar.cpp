/*
 * Turns tower height into a fill level and marker positions on a vertical bar, and slides that bar
 * in and out as the game state changes. Events subscribed in Awake drive it: a new level rebuilds
 * the wave and vase-drop markers, a build state shows the bar and makes one return marker per bird
 * in Limbo, and a height change removes the markers reached. Heights become ratios of the level,
 * then offsets within fillRect. LateUpdate keeps the return markers paired with Limbo's list, and
 * HandleIndicators depends on that stack order.
 */
#include "economy/ProgressionBar.h"

#include <algorithm>
#include <cmath>

#include "avatars/Avatar.h"
#include "core/BuildState.h"
#include "core/BuildUIPanel.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/Pool.h"
#include "core/Tower.h"
#include "core/Utils.h"
#include "defend/DefendState.h"
#include "defend/Limbo.h"
#include "economy/GenieState.h"
#include "economy/UnlockManager.h"
#include "economy/VaseOpenedState.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "engine/UIControls.h"
#include "engine/UIRectTransform.h"
#include "ui/InterpolationController.h"
#include "ui/InterpolationFunctions.h"
#include "ui/RecoverNotification.h"

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr const char* LEVEL_COMPLETED_SND = "sfx_ui_bar_genie";

// std::clamp hands NaN back unchanged, because comparisons with NaN are false, so it is turned
// into 0 first and never reaches a position.
float Clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

// Adds no clamp of its own: LateUpdate tests the result against 0 and 1 to decide whether a marker
// is shown.
float LevelRatio(float height) {
    LevelController* levels = LevelController::Instance();
    return levels != nullptr ? levels->LevelCompletionRatio(height) : 0.0f;
}

// The ratio of a height within a given level; 0 for a level without length.
float RatioIn(const Level& level, float height) {
    float length = static_cast<float>(level.EndHeight - level.StartHeight);
    if (length <= 0) return 0;
    // In a level from 20 to 60, height 30 gives 10 / 40 = 0.25. Heights outside the level give
    // values below 0 or above 1, which GetPositionAtLvlRatio clamps.
    return (height - static_cast<float>(level.StartHeight)) / length;
}

// Only x is animated towards a new value; y and z are read at the time of the call and become part
// of the target.
void SlideX(RectTransform* rect, float x, float time, float delay) {
    Vector3 to = rect->anchoredPosition3D();
    to.x = x;
    InterpolationController::CreateInterpolation<AnchoredPositionInterpolation>()->Init(
        rect, to, &InterpolationFunctions::EaseInOutQuad, time, delay);
}

} // namespace

std::pair<int32_t, int32_t> ProgressionBar::WaveMarkRange(int32_t start, int32_t end) {
    // The area must be longer than twice the inset: 10 to 20 is marked 12 to 18, but 10 to 14
    // would shrink to 12 to 12, so it stays 10 to 14.
    if (start + WAVE_MARK_INSET < end - WAVE_MARK_INSET)
        return {start + WAVE_MARK_INSET, end - WAVE_MARK_INSET};
    return {start, end};
}

void ProgressionBar::Awake() {
    rectTransform = GetComponent<RectTransform>();
    hidden = true;
    if (rectTransform != nullptr) {
        // The position has to agree with the hidden flag, so that the first Show slides in from
        // the hidden side.
        Vector3 at = rectTransform->anchoredPosition3D();
        at.x = hiddenXPos;
        rectTransform->SetAnchoredPosition3D(at);
    }
    GameEventDispatcher::OnTowerHeightChanged.Add(this, &ProgressionBar::HandleTowerHeightChanged);
    GameEventDispatcher::OnLevelCompleted.Add(this, &ProgressionBar::HandleLevelCompleted);
    GameEventDispatcher::OnGameOver.Add(this, &ProgressionBar::HandleGameOver);
    GameEventDispatcher::OnStateChanged.Add(this, &ProgressionBar::HandleStateChanged);
    GameEventDispatcher::OnLateProgressLoaded.Add(this, &ProgressionBar::HandleLateProgressLoaded);
    GameEventDispatcher::OnNewLevel.Add(this, &ProgressionBar::HandleNewLevel);
}

void ProgressionBar::Start() {
    if (genieIcon != nullptr) {
        // Ratio 1 is the top of the fill area; the icon keeps its own x.
        Vector2 top = GetPositionAtLvlRatio(1);
        genieIcon->SetAnchoredPosition({genieIcon->anchoredPosition().x, top.y});
    }
    // Out of sight until the first build phase slides it in.
    gameObject()->SetActive(false);
}

// The list must match the one in Awake, handler for handler.
void ProgressionBar::OnDestroy() {
    GameEventDispatcher::OnTowerHeightChanged.Remove(this,
                                                     &ProgressionBar::HandleTowerHeightChanged);
    GameEventDispatcher::OnLevelCompleted.Remove(this, &ProgressionBar::HandleLevelCompleted);
    GameEventDispatcher::OnGameOver.Remove(this, &ProgressionBar::HandleGameOver);
    GameEventDispatcher::OnStateChanged.Remove(this, &ProgressionBar::HandleStateChanged);
    GameEventDispatcher::OnLateProgressLoaded.Remove(this,
                                                     &ProgressionBar::HandleLateProgressLoaded);
    GameEventDispatcher::OnNewLevel.Remove(this, &ProgressionBar::HandleNewLevel);
}

Vector2 ProgressionBar::GetPositionAtLvlRatio(float ratio) const {
    float height = fillRect != nullptr ? fillRect->rect().height : 0.0f;
    // The offset runs from the bottom of the fill area: at a height of 300, ratio 0.25 gives 75.
    // Without a fillRect every ratio gives 0.
    return {0, Clamp01(ratio) * height};
}

Vector2 ProgressionBar::GetPositionAtHeight(float height) const {
    return GetPositionAtLvlRatio(LevelRatio(height));
}

float ProgressionBar::TowerHeight() const {
    Tower* tower = UnlockManager::GetTower();
    return tower != nullptr ? static_cast<float>(tower->Height()) : 0.0f;
}

void ProgressionBar::SetValue(float towerHeight) {
    if (slider != nullptr) slider->SetValue(LevelRatio(towerHeight));
}

void ProgressionBar::HandleTowerHeightChanged(Tower* tower) {
    // An event without a tower falls back to the tower the unlock manager knows, or to 0 if there
    // is none.
    float height = tower != nullptr ? static_cast<float>(tower->Height()) : TowerHeight();
    HandleIndicators(height);
    SetValue(height);
}

void ProgressionBar::HandleGameOver() { SetValue(TowerHeight()); }

void ProgressionBar::HandleLateProgressLoaded() { SetValue(TowerHeight()); }

void ProgressionBar::HandleNewLevel(Level* level) {
    if (level != nullptr) {
        MakeWaveMarkers(*level);
        MakeVaseDropMarker(*level);
    }
    SetValue(TowerHeight());
}

ProgressionBar::Indicator ProgressionBar::MakeIndicator(const engine::Template* prefab,
                                                        RectTransform* parent) {
    // With no prefab or parent the record stays empty, which is why callers test rectTransform
    // before placing the marker.
    Indicator indicator;
    if (prefab == nullptr || parent == nullptr) return indicator;
    engine::GameObject* go = prefab->Instantiate(parent->transform());
    indicator.gameObject = go;
    indicator.rectTransform = RectTransform::Require(go);
    return indicator;
}

void ProgressionBar::DestroyIndicator(Indicator& indicator) {
    // Resetting the record makes a second call on it do nothing, so callers need not check whether
    // a marker exists.
    if (indicator.gameObject != nullptr) Pool::Destroy(indicator.gameObject.get());
    indicator = Indicator{};
}

void ProgressionBar::MakeWaveMarkers(const Level& level) {
    // The previous level's markers go first; otherwise they would stay on the bar with positions
    // worked out for another level.
    while (!waveRangesIndicators.empty()) {
        DestroyIndicator(waveRangesIndicators.front());
        waveRangesIndicators.pop();
    }
    for (const auto& item : level.GetWaveAreas()) {
        const auto* area = dynamic_cast<const LevelArea*>(item.get());
        if (area == nullptr) continue;
        // Any area that is neither yellow nor red gets the purple marker.
        const engine::Template* prefab =
            area->Id == LevelItem::Type::WaveYellow ? yellowWaveRangePrefab
            : area->Id == LevelItem::Type::WaveRed  ? redWaveRangePrefab
                                                    : purpleWaveRangePrefab;
        Indicator marker = MakeIndicator(prefab, fillRect.get());
        if (marker.rectTransform == nullptr) continue;
        auto [from, to] = WaveMarkRange(area->Height, area->EndHeight());
        RectTransform* rect = marker.rectTransform.get();
        rect->SetAnchoredPosition(GetPositionAtLvlRatio(RatioIn(level, static_cast<float>(from))));
        float top = GetPositionAtLvlRatio(RatioIn(level, static_cast<float>(to))).y;
        // The height is the distance between both ends plus the fill area's lower offset. For a
        // fill 300 high, a level from 0 to 100 and an area from 20 to 50, the mark runs from 22 to
        // 48, that is from y 66 to 144, so the height is 78 plus that offset.
        rect->SetSizeDelta(
            {rect->sizeDelta().x, top - rect->anchoredPosition().y + fillRect->offsetMin().y});
        marker.height = static_cast<float>(from);
        waveRangesIndicators.push(marker);
    }
}

void ProgressionBar::MakeVaseDropMarker(const Level& level) {
    // Done before the search for drops, so a level without one also loses the old marker.
    DestroyIndicator(vaseDropIndicator);
    Level::Items drops = level.GetItemsOfType(LevelItem::Type::VaseDrop);
    if (drops.empty()) return;
    vaseDropIndicator = MakeIndicator(vaseDropIndicatorPrefab, rectTransform.get());
    if (vaseDropIndicator.rectTransform == nullptr) return;
    // Only the first drop in the list gets a marker. Its height is stored because HandleIndicators
    // later compares the tower with it.
    vaseDropIndicator.height = static_cast<float>(drops.front()->Height);
    vaseDropIndicator.rectTransform->SetAnchoredPosition(
        GetPositionAtLvlRatio(RatioIn(level, vaseDropIndicator.height)));
    // Revealed when the genie icon passes it.
    vaseDropIndicator.gameObject->SetActive(false);
}

void ProgressionBar::RegenerateReturnIndicators() {
    // The stack is rebuilt from nothing on each build state, so its size follows the number of
    // birds Limbo holds at that moment.
    while (!returnIndicators.empty()) {
        DestroyIndicator(returnIndicators.top());
        returnIndicators.pop();
    }
    Limbo* limbo = Limbo::Instance();
    if (limbo == nullptr) return;
    // The markers are alike until the per-frame walk gives each its bird.
    for (size_t i = 0; i < limbo->returnBirds.size(); ++i)
        returnIndicators.push(MakeIndicator(returnIndicatorPrefab, rectTransform.get()));
}

void ProgressionBar::LateUpdate() {
    if (returnIndicators.empty()) return;
    Limbo* limbo = Limbo::Instance();
    if (limbo == nullptr) return;
    // Both top first: the last avatar sent pairs with the top marker. A stack has no walk, so a
    // copy is taken apart; its records share their objects with the real ones.
    std::stack<Indicator> markers = returnIndicators;
    // Collects the updated records in reverse order. With A above B, the walk leaves B above A
    // here, and pushing them back one by one puts A on top again.
    std::stack<Indicator> walked;
    auto bird = limbo->returnBirds.rbegin();
    while (!markers.empty()) {
        Indicator marker = markers.top();
        markers.pop();
        if (bird != limbo->returnBirds.rend()) {
            // The height is stored even for a bird outside the level, because HandleIndicators
            // compares it whether or not the marker is visible. Markers left over once the birds
            // run out keep their old values.
            marker.height = bird->height;
            const float ratio = LevelRatio(bird->height);
            const bool inLevel = ratio >= 0 && ratio <= 1;
            if (marker.gameObject != nullptr) marker.gameObject->SetActive(inLevel);
            if (inLevel) {
                marker.id = bird->avatar != nullptr ? bird->avatar->avatarName : std::string();
                if (marker.rectTransform != nullptr)
                    marker.rectTransform->SetAnchoredPosition(GetPositionAtLvlRatio(ratio));
            }
            ++bird;
        }
        // The marker is a copy, so its new height and name last only because it is pushed here and
        // moved back into the member stack below.
        walked.push(marker);
    }
    returnIndicators = std::stack<Indicator>();
    while (!walked.empty()) {
        returnIndicators.push(walked.top());
        walked.pop();
    }
}

void ProgressionBar::HandleIndicators(float height) {
    GameManager* manager = GameManager::Instance();
    // Evaluated again for each marker, so if handling one marker ends the build state, the rest
    // stay on the stack.
    auto inBuild = [manager] {
        return manager != nullptr && dynamic_cast<BuildState*>(manager->gameState.get()) != nullptr;
    };
    // Stops at the first top marker not yet reached; a lower one deeper in the stack waits until
    // those above it are gone. One jump in height can take several markers.
    while (!returnIndicators.empty() && inBuild() && height >= returnIndicators.top().height) {
        Indicator reached = returnIndicators.top();
        returnIndicators.pop();
        engine::Audio::PostEvent(returnIndicatorSnd, gameObject());
        // The notice must come before the destruction, which clears the record and with it the
        // avatar's name.
        ShowReturnPointNotice(reached);
        DestroyIndicator(reached);
    }
    // The marker starts inactive and RevealVaseDrop switches it on, so a drop that was never
    // revealed is not consumed here, however high the tower gets.
    if (vaseDropIndicator.gameObject != nullptr && vaseDropIndicator.gameObject->activeSelf() &&
        height >= vaseDropIndicator.height) {
        engine::Audio::PostEvent(vaseDropIndicatorSnd, gameObject());
        DestroyIndicator(vaseDropIndicator);
    }
}

void ProgressionBar::ShowReturnPointNotice(const Indicator& reached) {
    if (engine::Trace::IsOpen())
        engine::Trace::Emit("ReturnPointReached",
                            {{"avatar", reached.id}, {"height", static_cast<int>(reached.height)}});
    BuildUIPanel* panel = BuildUIPanel::Current();
    if (panel == nullptr) return;
    engine::GameObject* notice = panel->ShowReturnPointNotif();
    if (notice == nullptr) return;
    if (auto* recover = notice->GetComponentInChildren<RecoverNotification>(true))
        recover->avatar = reached.id;
}

void ProgressionBar::HandleStateChanged(GameState* previous, GameState* current) {
    if (dynamic_cast<BuildState*>(current) != nullptr) {
        Show();
        RegenerateReturnIndicators();
    }
    // The icon travels to the level of the current fill, so a slider value of 0.4 puts it at 40
    // percent of the bar's height.
    if (dynamic_cast<GenieState*>(current) != nullptr)
        MoveGenieIcon(slider != nullptr ? slider->value() : 0.0f, genieIconBtoVTime);
    if (dynamic_cast<DefendState*>(current) != nullptr) {
        Hide();
        bool afterGenie = dynamic_cast<VaseOpenedState*>(previous) != nullptr ||
                          dynamic_cast<GenieState*>(previous) != nullptr;
        // Hide has only scheduled the switch-off, by default 2 + 1 = 3 seconds ahead, which leaves
        // the icon's one-second climb time to pass the drop marker. If the bar is already off,
        // neither the climb nor the reveal is started.
        if (afterGenie && gameObject()->activeSelf()) {
            MoveGenieIcon(1, genieIconVtoTTime);
            StartRoutine(RevealVaseDrop());
        }
    }
}

void ProgressionBar::HandleLevelCompleted(int /*newLevel*/) {
    if (GameManager* manager = GameManager::Instance())
        engine::Audio::PostEvent(LEVEL_COMPLETED_SND, manager->gameObject());
    // With the default time of 0 this is a jump to the bottom, not a slide.
    MoveGenieIcon(0, genieIconTtoBTime);
}

void ProgressionBar::MoveGenieIcon(float ratio, float time) {
    if (genieIcon == nullptr) return;
    Vector3 to = genieIcon->anchoredPosition3D();
    to.y = GetPositionAtLvlRatio(ratio).y;
    // A move of no time is a jump.
    if (time <= 0) {
        // A slide still running would overwrite the new position on its next step, so it is
        // stopped first.
        InterpolationController::StopGameObject(genieIcon->gameObject());
        genieIcon->SetAnchoredPosition3D(to);
        return;
    }
    InterpolationController::CreateInterpolation<AnchoredPositionInterpolation>()->Init(
        genieIcon.get(), to, &InterpolationFunctions::EaseInOutQuad, time, 0);
}

engine::Routine ProgressionBar::RevealVaseDrop() {
    // The routine spans frames in which the bar may be destroyed, so the loop goes through this
    // reference and tests it after each wait.
    engine::Ref<ProgressionBar> self(this);
    // A drop already below the tower's height is left hidden, as there is nothing ahead to
    // announce.
    if (vaseDropIndicator.gameObject == nullptr || vaseDropIndicator.height < TowerHeight())
        co_return;
    // The marker and icon are tested each frame too, since a new level can replace or remove the
    // marker during the wait.
    while (self != nullptr && self->vaseDropIndicator.gameObject != nullptr &&
           self->genieIcon != nullptr) {
        // World positions are compared, so the icon and the marker need not share a parent.
        if (self->genieIcon->transform()->position().y >=
            self->vaseDropIndicator.gameObject->transform()->position().y) {
            self->vaseDropIndicator.gameObject->SetActive(true);
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void ProgressionBar::Show() {
    if (!hidden) return;
    hidden = false;
    // A slide-out still under way must not switch the bar off after it came back.
    if (deactivation_.IsRunning()) StopRoutine(deactivation_);
    gameObject()->SetActive(true);
    // Ends a slide-out that is still pending or running; otherwise two interpolations would pull x
    // in opposite directions.
    InterpolationController::StopGameObject(gameObject());
    if (rectTransform != nullptr) SlideX(rectTransform.get(), visibleXPos, moveTime, 0);
}

void ProgressionBar::Hide() {
    if (hidden) return;
    hidden = true;
    InterpolationController::StopGameObject(gameObject());
    if (rectTransform != nullptr) SlideX(rectTransform.get(), hiddenXPos, moveTime, hideDelay);
    engine::Ref<engine::GameObject> go(gameObject());
    // The object goes off when the slide-out ends: it starts after hideDelay and lasts moveTime.
    // The handle is kept so that Show can cancel this, and the lambda holds a reference to the
    // object that it tests before use.
    deactivation_ = StartRoutine(Utils::DelayedExecute(
        [go] {
            if (go != nullptr) go->SetActive(false);
        },
        hideDelay + moveTime, true));
}

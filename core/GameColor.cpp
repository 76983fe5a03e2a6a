/*
 * Chooses the colour set the scenery shows and fades towards it. Requests are stored by layer,
 * UpdateGameColors enters the highest one, and the set's OnEnter leads to SetIndividualColors,
 * which starts separate fades for sky, clouds and tower. Fade works on getter and setter pairs, so
 * the same routine serves camera, materials and ground. The duration is passed through
 * workingColorLerpDuration, which has to be set before a set is entered.
 */
#include "core/GameColor.h"

#include <algorithm>
#include <functional>

#include "core/GameManager.h"
#include "core/LevelController.h"
#include "core/Tower.h"
#include "economy/GenieReferences.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ui/ColorOverride.h"
#include "ui/TutorialAnimationReferences.h"

using engine::Color;
using engine::Vector4;

namespace {

Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
Vector4 Lerp(Vector4 a, Vector4 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t};
}

// One value faded from where it is now to `target` over `duration` seconds of scaled time.
template <class T>
struct Channel {
    // The closures hold their own references, since the fade runs on after the function that built
    // them has returned.
    std::function<T()> get;
    std::function<void(T)> set;
    T target;
    T start{};
};

template <class T>
engine::Routine Fade(std::vector<Channel<T>> channels, float duration) {
    // Starting from the present values lets a fade that replaces another carry on from the colour
    // reached, without a jump.
    for (Channel<T>& c : channels) c.start = c.get();
    float t = 0;
    while (true) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        // The last step writes the exact target, free of rounding. A duration of 0 or less gets
        // here after a single frame and never reaches the division below.
        if (duration <= 0 || t >= duration) {
            for (Channel<T>& c : channels) c.set(c.target);
            co_return;
        }
        // With a duration of 1 and t at 0.25, a channel going from 0 to 0.8 is set to 0.2.
        const float k = std::min(t / duration, 1.0f);
        for (Channel<T>& c : channels) c.set(Lerp(c.start, c.target, k));
    }
}

// The renderers of a cloud layer, whose material colour the theme fades.
void AddCloudChannels(std::vector<Channel<Color>>& channels, engine::GameObject* layer,
                      Color target) {
    if (layer == nullptr) return;
    std::vector<engine::SpriteRenderer*> renderers;
    layer->GetComponentsInChildren(renderers, true);
    for (engine::SpriteRenderer* r : renderers) {
        // The renderer may be destroyed while the fade runs, so both closures test the reference
        // before using it.
        engine::Ref<engine::SpriteRenderer> ref(r);
        channels.push_back({[ref] { return ref != nullptr ? ref->material().color() : Color{}; },
                            [ref](Color c) {
                                if (ref != nullptr) ref->material().SetColor(c);
                            },
                            target});
    }
}

} // namespace

// Percent to factor: 100 leaves a channel as it is, 150 gives 1.5.
Vector4 GameColor::TowerColor::multiply() const {
    return {_multiply.x / 100, _multiply.y / 100, _multiply.z / 100, _multiply.w / 100};
}

// 0 to 255 units to a 0 to 1 scale: 51 gives 0.2.
Vector4 GameColor::TowerColor::addition() const {
    return {_addition.x / 255, _addition.y / 255, _addition.z / 255, _addition.w / 255};
}

void GameColor::SimpleGameColors::OnEnter(GameColor& gc) {
    gc.SetIndividualColors(towerColor, backgroundColor, cloudsColor, clouds2Color);
}

void GameColor::CyclicGameColors::OnEnter(GameColor& gc) {
    if (colors.empty()) return;
    // Must come before the first set enters, because SetIndividualColors reads the duration during
    // that call.
    gc.workingColorLerpDuration = colorLerpDuration;
    index = 0;
    timer = 0;
    if (colors[0] != nullptr) colors[0]->OnEnter(gc);
}

void GameColor::CyclicGameColors::OnUpdate(GameColor& gc) {
    // With fewer than two sets there is nothing to step to.
    if (colors.size() < 2) return;
    timer += engine::Time::deltaTime();
    if (timer < interval) return;
    // Subtracting keeps the overshoot, so the rhythm does not drift: 0.32 against an interval of
    // 0.3 leaves 0.02. At most one step is taken per frame.
    timer -= interval;
    // Wraps to the first set: with three sets, index 2 is followed by 0. A null set leaves the
    // previous colours up for its turn.
    index = (index + 1) % static_cast<int32_t>(colors.size());
    if (colors[static_cast<size_t>(index)] != nullptr)
        colors[static_cast<size_t>(index)]->OnEnter(gc);
}

void GameColor::Awake() { Singleton::Awake(); }

void GameColor::Start() {
    if (IsDuplicate()) return;
    UpdateZoneColor();
}

void GameColor::Update() {
    if (currentGameColors_ != nullptr) currentGameColors_->OnUpdate(*this);
}

void GameColor::UpdateZoneColor() {
    // Without a level controller the zone counts as normal. A wave needs a non-null set at
    // waveIndex: with three sets, index 3 falls back to the normal colours.
    LevelController* levels = LevelController::Instance();
    const auto zone = levels != nullptr ? levels->GetLevelZone() : LevelController::Zone::Normal;
    if (zone == LevelController::Zone::Wave && waveIndex >= 0 &&
        waveIndex < static_cast<int32_t>(waveZoneColor.size()) &&
        waveZoneColor[static_cast<size_t>(waveIndex)] != nullptr) {
        AddColorRequest(waveZoneColor[static_cast<size_t>(waveIndex)], ZONE_LAYER);
    } else {
        // A wave without a set of its own shows the normal sky.
        AddColorRequest(normalZoneColor, ZONE_LAYER);
    }
}

void GameColor::UpdateZoneColor(int32_t newWaveIndex) {
    // Kept even outside a wave zone, so a later call without an argument uses it.
    waveIndex = newWaveIndex;
    UpdateZoneColor();
}

void GameColor::AddColorRequest(std::shared_ptr<GameColors> gameColors, int32_t layer) {
    if (layer < 0 || layer >= LAYERS) return;
    // Replaces whatever the layer held; a null set empties the layer, and a lower one may then
    // show.
    colorsRequests_[static_cast<size_t>(layer)] = std::move(gameColors);
    UpdateGameColors();
}

void GameColor::RemoveColorRequest(const std::shared_ptr<GameColors>& gameColors, int32_t layer) {
    if (layer < 0 || layer >= LAYERS) return;
    std::shared_ptr<GameColors>& entry = colorsRequests_[static_cast<size_t>(layer)];
    // Unlock and build power-up share a layer: after EnterUnlock and then DoBuildPowerUpCycle,
    // ExitUnlock finds the cycle there and leaves it running.
    if (entry == nullptr || entry != gameColors) return;
    entry.reset();
    UpdateGameColors();
}

// Scans from the top layer down. While a dance holds layer 4, a new zone colour on layer 0 is only
// stored, and appears once the layers above are empty. With no request at all, the current set
// stays.
void GameColor::UpdateGameColors() {
    for (int32_t layer = LAYERS - 1; layer >= 0; --layer) {
        const std::shared_ptr<GameColors>& request = colorsRequests_[static_cast<size_t>(layer)];
        if (request == nullptr) continue;
        workingColorLerpDuration = colorLerpDuration;
        // The set already shown is not entered again, which would restart its fade or its cycle.
        if (request == currentGameColors_) return;
        currentGameColors_ = request;
        currentGameColors_->OnEnter(*this);
        return;
    }
}

// Goes past the layers without changing them, so the next request that is added or withdrawn can
// replace this set. Null ends the updates and leaves the colours where they are.
void GameColor::SetGameColors(std::shared_ptr<GameColors> gameColors) {
    workingColorLerpDuration = colorLerpDuration;
    if (gameColors == currentGameColors_) return;
    currentGameColors_ = std::move(gameColors);
    if (currentGameColors_ != nullptr) currentGameColors_->OnEnter(*this);
}

// Finds the material the floors share, so that fading it tints them together. A null result leaves
// the tower fade without channels.
std::shared_ptr<engine::Material> GameColor::TowerMaterial() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return nullptr;
    GenieReferences* refs = manager->genieReferences.get();
    if (refs != nullptr && refs->towerSections != nullptr) {
        std::vector<engine::SpriteRenderer*> renderers;
        refs->towerSections->gameObject()->GetComponentsInChildren(renderers, false);
        for (engine::SpriteRenderer* r : renderers) {
            // A renderer on the towerSections object itself is passed over; only those below it
            // count as floors.
            if (r->transform() != refs->towerSections.get() && r->sharedMaterial() != nullptr)
                return r->sharedMaterial();
        }
    }
    // Before its first floor the tower is reached directly: every floor shares its material.
    return manager->tower != nullptr ? manager->tower->sectionMaterialClone() : nullptr;
}

void GameColor::SetIndividualColors(const TowerColor& towerColor, Color backgroundColor,
                                    Color cloudsColor, Color clouds2Color) {
    // The old fades must end first, or two routines would write different colours to the same
    // targets every frame.
    StopRoutine(backgroundFade_);
    StopRoutine(cloudsFade_);
    StopRoutine(towerFade_);
    const float duration = workingColorLerpDuration;

    std::vector<Channel<Color>> sky;
    if (engine::Camera* camera = engine::Camera::main()) {
        engine::Ref<engine::Camera> cam(camera);
        sky.push_back({[cam] { return cam != nullptr ? cam->backgroundColor() : Color{}; },
                       [cam](Color c) {
                           if (cam != nullptr) cam->SetBackgroundColor(c);
                       },
                       backgroundColor});
    }
    // Without a camera the list is empty and the routine simply runs out.
    backgroundFade_ = StartRoutine(Fade(std::move(sky), duration));

    std::vector<Channel<Color>> clouds;
    GameManager* manager = GameManager::Instance();
    GenieReferences* refs = manager != nullptr ? manager->genieReferences.get() : nullptr;
    if (refs != nullptr) {
        AddCloudChannels(clouds, refs->background.get(), cloudsColor);
        AddCloudChannels(clouds, refs->background2.get(), clouds2Color);
    }
    cloudsFade_ = StartRoutine(Fade(std::move(clouds), duration));

    std::vector<Channel<Vector4>> tower;
    if (std::shared_ptr<engine::Material> material = TowerMaterial()) {
        // The closures share ownership of the material, keeping it alive for the whole fade. The
        // property name is held as a bare pointer and must outlive the fade too.
        auto vector = [material](const char* property, Vector4 target) {
            return Channel<Vector4>{
                [material, property] { return material->GetVector(property); },
                [material, property](Vector4 v) { material->SetVector(property, v); }, target};
        };
        tower.push_back(vector(engine::Material::MULTIPLIER, towerColor.multiply()));
        tower.push_back(vector(engine::Material::OFFSET, towerColor.addition()));
    }
    towerFade_ = StartRoutine(Fade(std::move(tower), duration));
}

// Stands outside the layers and their requests, but takes the duration now in force, which a
// cyclic set may have shortened.
void GameColor::SetGroundColor(Color color) {
    GameManager* manager = GameManager::Instance();
    TutorialAnimationReferences* refs =
        manager != nullptr ? manager->tutorialAnimationReferences.get() : nullptr;
    if (refs == nullptr || refs->groundColorOverride == nullptr) return;
    engine::Ref<ColorOverride> ground = refs->groundColorOverride;
    std::vector<Channel<Color>> channel{
        {[ground] { return ground != nullptr ? ground->color : Color{}; },
         [ground](Color c) {
             if (ground != nullptr) ground->color = c;
         },
         color}};
    // Ground fades run to their end: a later one does not stop them.
    StartRoutine(Fade(std::move(channel), workingColorLerpDuration));
}

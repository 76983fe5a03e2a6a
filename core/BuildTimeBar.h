#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Image;
class Slider;
class Text;
class Transform;
} // namespace engine
class GameState;
class Hider;

// The build time on the HUD: a slider whose changes are smoothed, a background slider that keeps
// the previous length during a change, a fill that flashes while the time drains, and a
// chronometer shown while it drains.
class BuildTimeBar : public engine::Component {
public:
    // A fill at or below this is not drawn, so an empty bar shows no sliver.
    static constexpr float MIN_SLIDER_VALUE_TO_SHOW = 0.02f;

    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Slider> backgroundSlider;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> chrono;
    float smoothTime = 1;
    // Parent and target of the flying coins of converted time.
    engine::Ref<engine::Transform> coinsPivot;
    float value = 0;
    // Seconds of a full bar, for the label.
    float buildTime = 0;
    engine::Ref<engine::Image> fillImage;
    engine::Ref<engine::Image> fillBackgroundImage;
    engine::Color fillColor = engine::Color::white();
    std::vector<engine::Color> drainingColors;
    float drainingColorTime = 0.1f;
    bool draining = false;
    float drainingColorT = 0;
    int32_t drainingColorIdx = 0;
    bool visible = false;
    engine::Ref<Hider> hider;

    void SetValue(float newValue, bool smoothChange);
    float GetValue() const { return value; }
    void SetBuildTime(float seconds) { buildTime = seconds; }
    void SetPivot(engine::Transform* pivot);
    // One flying coin of that worth to the coin counter.
    void InstantiateCoin(int32_t coinsPerItem);
    void UpdateVisibility(bool show);
    void UpdateText();
    void SetDraining(bool on);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine SmoothChange(float from, float to, float duration);
    void UpdateFillsVisibility();
    void OnStateChanged(GameState* previous, GameState* current);

    engine::RoutineHandle smoothChange_;
};

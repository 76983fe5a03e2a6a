#pragma once

#include <string>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Template;
class Text;
class Transform;
} // namespace engine
namespace MarrowgateUtils {
class II18NSupport;
}

class Credits;

// One line of the credits: it drifts, scales, turns and fades along its curves, then goes.
class CreditsLine : public engine::Component {
public:
    engine::Vector3 startPosition;
    engine::Vector3 speed;
    float lifeTime = 4;
    engine::AnimationCurve xScaleCurve = engine::AnimationCurve::Constant(0, 1, 1);
    engine::AnimationCurve yScaleCurve = engine::AnimationCurve::Constant(0, 1, 1);
    engine::AnimationCurve angleCurve = engine::AnimationCurve::Constant(0, 1, 0);
    engine::AnimationCurve alphaCurve = engine::AnimationCurve::Constant(0, 1, 1);
    engine::Ref<engine::Text> text;
    float timer = 0;
    engine::Ref<Credits> credits;

    void Initialize(Credits* owner, const std::string& line);

protected:
    void Update() override;
};

// The credits screen: it releases the lines of its text one by one, half a second apart, starts
// over after a pause, and plays the title theme.
class Credits : public engine::Component {
public:
    static constexpr const char* MUSIC = "music_title";

    // The line's template, and where its copies go (their place is the template's own).
    const engine::Template* creditsLineTemplate = nullptr;
    engine::Ref<engine::Transform> linesParent;
    float timeSeparation = 0.5f;
    // The text resource with the credits, one line per line.
    std::string creditsText = "credits";
    float waitForLoop = 20;
    MarrowgateUtils::II18NSupport* i18n = nullptr;

    float TimeScaler() const { return timeScaler_; }
    void SetTimeScaler(float scaler) { timeScaler_ = scaler; }
    void GenerateCreditLine(const std::string& line);

protected:
    void Start() override;

private:
    engine::Routine StartCredits();
    engine::Routine LineRun();

    float timeScaler_ = 1;
};

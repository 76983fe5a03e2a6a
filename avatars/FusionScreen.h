#pragma once

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "ui/SimpleScreenCanvas.h"

namespace engine {
class GameObject;
class Template;
class Text;
} // namespace engine

// The screen over the fusion platform: the chances of success and failure, the target rarity,
// and a short message after each fusion.
class FusionScreen : public SimpleScreenCanvas {
public:
    static constexpr const char* PROBS_FORMAT = "{0:0.##}%";
    static constexpr float MESSAGE_DURATION = 2.0f;

    engine::Ref<engine::Text> fusionProbLabel;
    engine::Ref<engine::Text> fusionFailProbLabel;
    engine::Ref<engine::Text> fusionRarityLabel;
    engine::Ref<engine::Text> successAvNameLabel;
    engine::Ref<engine::GameObject> successRoot;
    engine::Ref<engine::GameObject> failRoot;
    // Said when a fusion had no avatar to give and its fee went back.
    engine::Ref<engine::GameObject> refundRoot;

    void OnFusionSuccess(const engine::Template* newAvatar);
    void OnFusionFail();
    void OnFusionRefunded();
    // The percentages shown for a success probability (-1 for an empty platform).
    static int SuccessPercent(float successProb);

protected:
    void OnEnter(engine::Vector2 transitionDir) override;
    void OnExit(engine::Vector2 transitionDir) override;
    void OnGoingBack() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowMessage(engine::GameObject* root);
    engine::Routine Message(engine::Ref<engine::GameObject> root);
    void Unsubscribe();

    engine::RoutineHandle messageRoutine_;
    bool subscribed_ = false;
};

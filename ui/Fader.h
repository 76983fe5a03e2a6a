#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Camera;
class GameObject;
class Graphic;
class Renderer;
} // namespace engine

// Fades a whole object with its children (sprites, texts, UI elements) through one alpha.
// The engine has no notice of children changing: code that adds or removes children under a
// fader calls Rebuild. Missing renderers are noticed on the next apply and collected again.
class Fader final : public engine::Component {
public:
    enum class UpdateMode : int32_t { OnChange = 0, OnUpdate = 1, OnLateUpdate = 2 };

    UpdateMode updateMode = UpdateMode::OnChange;
    std::vector<engine::Ref<engine::Renderer>> renderers;
    // The UI elements whose canvas renderers take the alpha.
    std::vector<engine::Ref<engine::Graphic>> canvasRenderers;

    // Clamped to 0..1; applied at once in OnChange mode, else at the next frame's apply.
    void SetAlpha(float value);
    float GetAlpha() const { return alpha_; }

    // Scaled time. A fade does not stop one already running: both write until each ends.
    void FadeOut(float seconds);
    void FadeIn(float seconds);
    void FadeOut(float seconds, std::shared_ptr<const engine::AnimationCurve> curve);
    void FadeIn(float seconds, std::shared_ptr<const engine::AnimationCurve> curve);

    void Rebuild();
    bool IsVisible(const engine::Camera* camera) const;

    // Whether any enabled renderer of `go` or its children lies in the camera's view.
    static bool AnyRendererVisible(const engine::Camera* camera, const engine::GameObject* go);

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Apply();
    void Collect();
    engine::Routine Fade(float target, float length,
                         std::shared_ptr<const engine::AnimationCurve> curve);

    float alpha_ = 1;
};

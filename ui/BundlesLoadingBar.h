#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
} // namespace engine

// The bar of the content-package download on the loading screen. The game downloads no content
// packages, so it shows a full bar at "100%", and at most once per run of the application.
class BundlesLoadingBar : public engine::Component {
public:
    // Shared by every bar for the life of the application.
    static inline bool alreadyLoaded = false;

    engine::Ref<engine::CanvasGroup> cg;
    engine::Ref<engine::Text> percentageLabel;
    engine::Ref<engine::Text> downloadSpeedLabel;
    engine::Ref<engine::Image> slider;
    engine::Ref<engine::GameObject> downloadingBundlesDescription;
    engine::Ref<engine::GameObject> loadingBundlesDescription;

    void UpdateDownloadSpeed();

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine ShowWhenLocalised();
};

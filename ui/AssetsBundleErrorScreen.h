#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class CanvasGroup;
}

// The loading screen's notice of a failed content-package download. The game downloads no
// content packages, so nothing ever shows it: it stays transparent and takes no touches.
class AssetsBundleErrorScreen : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> cg;

    // The screen's quit button.
    void CloseApp();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine LocalizeWhenReady();
};

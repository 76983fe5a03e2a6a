#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

// Its object shows only while the player is signed in to the game services.
class VisibleWhenSignedInToGameCenter final : public engine::Component {
public:
    void UpdateVisibility();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine WaitForServices();
};

#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

class Avatar;
class Vase;

// The game's logo in the main menu: it slides in shortly after it is made and slides away, then
// goes, when a jar other than the reward jar opens. Once an avatar has built a floor it stays.
class MainTitle : public engine::Component {
public:
    // How far the logo starts from its resting place and how far it leaves.
    engine::Vector3 exitOffset{0, 10, 0};

    // Sliding away after a jar opened; it is destroyed shortly.
    bool IsLeaving() const { return leaving_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnVaseOpened(Vase* vase);
    void OnAvatarBuild(Avatar* avatar);
    void RemoveHandlers();
    // The local position of the menu's title place; the logo's own when there is none.
    engine::Vector3 RestingPosition() const;

    bool listening_ = false;
    bool leaving_ = false;
};

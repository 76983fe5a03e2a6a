#pragma once

#include "economy/Genie.h"
#include "engine/Routine.h"

// The first game's genie: it thanks the player, offers the tutorial jar and waits for four
// avatars on the tower before it lets the player build.
class TutorialGenie : public Genie {
public:
    static constexpr const char* THANKS = "THANKS";
    static constexpr const char* OPEN_JAR = "OPEN_JAR";
    static constexpr const char* DRAG_THEM = "DRAG_THEM";
    static constexpr const char* TAP_TO_BUILD = "TAP_TO_BUILD";
    static constexpr float WAIT_TIME = 3.0f;

    void Exit() override;
    void OnVaseOpened(Vase* vase) override;
    void OnAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut) override;
    bool IsConfigurationValid() const override;

protected:
    void Start() override;

private:
    engine::Routine EntryRoutine();
    void MoveToAnchor() const;
};

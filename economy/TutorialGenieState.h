#pragma once

#include <cstdint>

#include "core/GameState.h"
#include "engine/Ref.h"

class Avatar;
class Genie;
class Vase;

// The first game's visit to the genie: the tutorial jar, then four avatars dragged onto the
// tower.
class TutorialGenieState : public QuietGameState {
public:
    // The tower is full, and the drag hint goes, with this many avatars on it.
    static constexpr int32_t TOWER_AVATARS = 4;

    engine::Ref<Genie> genie;

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "TutorialGenieState"; }

    void OnVaseOpened(Vase* vase);
    void OnAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut);
};

/*
 * Declares a button component that holds its busy state while a sign-in is pending.
 */
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Button;
}
namespace MarrowgateUtils {
class IGameServices;
}

// Opens the game services' leaderboard, signing in first when needed.
class LeaderboardButton final : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    MarrowgateUtils::IGameServices* gameServices = nullptr;
    // True from an accepted press until ShowLeaderboard runs; presses in between are ignored.
    bool working = false;

    void OpenLeaderboardButton();
    void ShowLeaderboard();

protected:
    void Start() override;
    void OnDestroy() override;
};

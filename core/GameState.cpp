#include "core/GameState.h"

bool GameState::ExitDelay() {
    for (const ExitDelayerDelegate& delayer : exitDelayers) {
        if (delayer && delayer()) return true;
    }
    return false;
}

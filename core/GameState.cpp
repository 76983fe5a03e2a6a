/*
 * Asks each delayer in list order and stops at the first that answers true; empty callbacks are
 * skipped.
 */
#include "core/GameState.h"

bool GameState::ExitDelay() const {
    for (const ExitDelayerDelegate& delayer : exitDelayers) {
        if (delayer && delayer()) return true;
    }
    return false;
}

#pragma once

class GeneralUI;
class UnlockManager;

// The unlock gem below the unlock manager, where the manager finds it.
void BuildUnlockGem(UnlockManager& manager);

// The progression bar at the left of the HUD with its markers, and the next-unlock display on
// the HUD's next-unlock part.
void BuildUnlocksInterface(GeneralUI& hud);

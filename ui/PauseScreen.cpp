#include "ui/PauseScreen.h"

void PauseScreen::ExitWithCountdown() { RemoveScreen(); }

#pragma once

class GeneralUI;
class UIWidgetMaker;

// The HUD's coin and gem counters on the currency part the interface built, and the widget
// templates of the wallet: bought coins and gems flying to their counters, prize labels.
void BuildWalletInterface(UIWidgetMaker& maker, GeneralUI& hud);

// The play wallet of the game scene with its bursts of coins and gems and its flying coin; made
// before the game manager so that it hears the first state change.
void BuildWallet();

#pragma once

#include <functional>

#include "core/Singleton.h"
#include "economy/CurrencyUI.h"
#include "engine/Routine.h"
#include "ui/GeneralUiPart.h"
#include "ui/ScreenCanvas.h"

// The heads-up display over every screen. It shows what the top screen of the stack asks for
// and holds the back action of the focused screen.
class GeneralUI final : public Singleton<GeneralUI> {
public:
    static constexpr const char* MAIN_MENU_SCREEN = "ContinueScreen";

    GeneralUiPart nextUnlock, heights, bestHeight, partialHeight, currency, pause, back, fusion,
        progress, settings, footer, specialOffer;
    // The currency part's counters.
    engine::Ref<CoinsUI> coinsUI;
    engine::Ref<GemsUI> gemsUI;
    // The focused screen's GoBack.
    std::function<void()> backAction;
    HeightMode currHeightMode = HeightMode::None;

    void ShowNextUnlock(bool state) { nextUnlock.SetVisible(state); }
    void DetailNextUnlock(bool state) { nextUnlock.SetDetailed(state); }
    void ShowHeight(HeightMode mode);
    void ShowCurrency(bool state) { currency.SetVisible(state); }
    void DetailCurrency(bool detailed) { currency.SetDetailed(detailed); }
    void ShowPause(bool state) { pause.SetVisible(state); }
    void ShowBack(bool state) { back.SetVisible(state); }
    void ShowFusionBtn(bool state) { fusion.SetVisible(state); }
    void ShowProgressBtn(bool state) { progress.SetVisible(state); }
    void ShowSettingsBtn(bool state) { settings.SetVisible(state); }
    void ShowSpecialOffer(bool state) { specialOffer.SetVisible(state); }

    void Back();
    void SetBackAction(std::function<void()> action) { backAction = std::move(action); }
    // Goes back one screen at a time until the main menu is current; run it on a host of the
    // caller's own.
    engine::Routine GotoMainMenu();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnGamePaused() { currency.SetDetailed(true); }
    void OnGameUnpaused() { currency.SetDetailed(false); }
};

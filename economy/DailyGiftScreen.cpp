#include "economy/DailyGiftScreen.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/UIGraphics.h"

void DailyGiftScreen::Setup(int32_t coins, int32_t gems, int32_t avatars,
                            std::function<void()> callback) {
    claimCallback = std::move(callback);
    waiting = false;
    if (claimButton != nullptr) claimButton->SetActive(true);
    if (closeButton != nullptr) closeButton->SetActive(false);
    StartRoutine(FillLabels(coins, gems, avatars));
}

// A frame later, once the labels hold their localised formats.
engine::Routine DailyGiftScreen::FillLabels(int32_t coins, int32_t gems, int32_t avatars) {
    co_await engine::NextFrame{};
    auto fill = [](engine::Text* label, int32_t n) {
        if (label != nullptr) label->SetText(engine::Format(label->text(), n));
    };
    fill(coinsLabel.get(), coins);
    fill(gemsLabel.get(), gems);
    fill(avatarsLabel.get(), avatars);
}

void DailyGiftScreen::Claim() {
    if (waiting) return;
    if (claimButton != nullptr) claimButton->SetActive(false);
    // Taken first: the claim destroys this screen.
    std::function<void()> claim = claimCallback;
    if (closeButton != nullptr) closeButton->SetActive(true);
    waiting = true;
    if (claim) claim();
}

void DailyGiftScreen::DestroyScreen() {
    waiting = false;
    // The screen is the root of its template.
    engine::Destroy(gameObject());
}

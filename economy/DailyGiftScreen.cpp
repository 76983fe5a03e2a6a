#include "economy/DailyGiftScreen.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/UIGraphics.h"
#include "services/I18NSupport.h"
#include "services/Services.h"

using MarrowgateUtils::Services;

void DailyGiftScreen::Setup(int32_t coins, int32_t gems, int32_t avatars,
                            std::function<void()> callback) {
    claimCallback = std::move(callback);
    waiting = false;
    if (claimButton != nullptr) claimButton->SetActive(true);
    if (closeButton != nullptr) closeButton->SetActive(false);
    StartRoutine(FillLabels(coins, gems, avatars));
}

// The screen localises itself before the numbers go in: its Localize starts only on the next
// frame, after a screen made late in a frame has been drawn once, and the numbers would not
// survive it either way. Localising the filled labels again later finds no key and leaves them.
engine::Routine DailyGiftScreen::FillLabels(int32_t coins, int32_t gems, int32_t avatars) {
    while (!Services::FullInitReady()) co_await engine::NextFrame{};
    if (auto* i18n = Services::GetInstance().GetI18NSupport())
        i18n->LocalizeGameObject(gameObject());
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

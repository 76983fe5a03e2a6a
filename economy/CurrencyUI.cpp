/*
 * Keeps two numbers for one currency: the real one, which is the balance less the cart, and the
 * one on screen. Wallet events and cart changes recompute the real number, and the shown one
 * follows at once unless real-time updating is off. While it is off, landing currency steps the
 * shown number towards the real one, and switching it on again closes the remaining gap.
 */
#include "economy/CurrencyUI.h"

#include "core/GameEventDispatcher.h"
#include "engine/Animator.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/UIGraphics.h"
#include "monetisation/IStore.h"
#include "monetisation/Saturate.h"
#include "services/Services.h"

using MarrowgateUtils::Services;

const int CurrencyUI::flashHash = engine::Animator::StringToHash("Flash");

const char* CurrencyUI::CurrencyName(CurrencyType type) {
    return type == CurrencyType::gems ? "gems" : "coins";
}

std::string CurrencyUI::FormatAmount(int32_t amount) {
    if (amount < 10000) return std::to_string(amount);
    return engine::FormatNumber(static_cast<float>(amount) / 1000.0f, "0.0") + "k";
}

void CurrencyUI::Awake() {
    animator = GetComponent<engine::Animator>();
    shoppingPrice_ = 0;
    GameEventDispatcher::OnCurrencyBought.Add(this, &CurrencyUI::OnCurrencyBought);
    if (currencyType == CurrencyType::coins) {
        GameEventDispatcher::OnCoinsChanged.Add(this, &CurrencyUI::OnChanged);
    } else {
        GameEventDispatcher::OnGemsChanged.Add(this, &CurrencyUI::OnChanged);
    }
    subscribed_ = true;
}

void CurrencyUI::OnDestroy() {
    // Skips the removal if Awake never subscribed. The branches below mirror those in Awake, so
    // currencyType must not change in between.
    if (!subscribed_) return;
    GameEventDispatcher::OnCurrencyBought.Remove(this, &CurrencyUI::OnCurrencyBought);
    if (currencyType == CurrencyType::coins) {
        GameEventDispatcher::OnCoinsChanged.Remove(this, &CurrencyUI::OnChanged);
    } else {
        GameEventDispatcher::OnGemsChanged.Remove(this, &CurrencyUI::OnChanged);
    }
    subscribed_ = false;
}

void CurrencyUI::OnChanged(int amount) {
    realCurrency = MarrowgateUtils::SaturatingAdd(amount, -shoppingPrice_);
    if (updateCoinsInRealTime_) currentCurrency = realCurrency;
    UpdateText();
}

void CurrencyUI::OnCurrencyBought() {
    // Without ready services or a store the balance counts as 0.
    int32_t balance = 0;
    if (Services::FullInitReady()) {
        if (auto* store = Services::GetInstance().GetStore())
            balance = store->GetVCCount(CurrencyName(currencyType));
    }
    realCurrency = MarrowgateUtils::SaturatingAdd(balance, -shoppingPrice_);
    if (updateCoinsInRealTime_) currentCurrency = realCurrency;
    UpdateText();
}

void CurrencyUI::SetCartValue(int32_t value) {
    shoppingPrice_ = value;
    // Recomputes from the store's balance, since the full total isn't kept here.
    OnCurrencyBought();
}

void CurrencyUI::SetUpdateInRealTime(bool value) {
    // Switching on catches up immediately; switching off leaves the shown number where it is.
    if (value) {
        currentCurrency = realCurrency;
        UpdateText();
    }
    updateCoinsInRealTime_ = value;
}

void CurrencyUI::UpdateToRealCurrency() {
    currentCurrency = realCurrency;
    UpdateText();
}

void CurrencyUI::UpdateCurrency(int32_t amount) {
    // With 100 shown and 150 real, two steps of 30 give 130, then 150 rather than 160.
    currentCurrency =
        std::min(MarrowgateUtils::SaturatingAdd(currentCurrency, amount), realCurrency);
    UpdateText();
}

engine::Transform* CurrencyUI::GetFinalCurrencyPos() const { return finalCoinsPos.get(); }

void CurrencyUI::OnNotEnoughCurrency() {
    if (animator != nullptr) animator->SetTrigger(flashHash);
}

void CurrencyUI::UpdateText() {
    if (coinsText != nullptr) coinsText->SetText(FormatAmount(currentCurrency));
}

#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
class Text;
class Transform;
} // namespace engine

// A HUD counter of coins or gems: the wallet's total minus what the shopping cart holds in that
// currency. Frozen (not updating in real time) it keeps its number while flying currency counts
// it up as it lands.
class CurrencyUI : public engine::Component {
public:
    // The names are the store's currency names.
    enum class CurrencyType : int32_t { gems = 0, coins = 1 };

    static const int flashHash;

    engine::Ref<engine::Text> coinsText;
    // Where flying currency lands.
    engine::Ref<engine::Transform> finalCoinsPos;
    CurrencyType currencyType = CurrencyType::coins;
    engine::Ref<engine::Animator> animator;
    // The number on screen, and the number it should show.
    int32_t currentCurrency = 0;
    int32_t realCurrency = 0;

    static const char* CurrencyName(CurrencyType type);
    // The counter's text for a number: plain below 10000, else thousands with one decimal and
    // "k" (12345 shows 12.3k).
    static std::string FormatAmount(int32_t amount);

    // A new total of this counter's currency.
    void OnChanged(int amount);
    // Re-reads the store's balance of its currency (without unsaved play earnings).
    void OnCurrencyBought();
    int32_t cartValue() const { return shoppingPrice_; }
    void SetCartValue(int32_t value);
    bool updateInRealTime() const { return updateCoinsInRealTime_; }
    void SetUpdateInRealTime(bool value);
    void UpdateToRealCurrency();
    // Counts the shown number up by at most `amount`, never past the real one.
    void UpdateCurrency(int32_t amount);
    engine::Transform* GetFinalCurrencyPos() const;
    void OnNotEnoughCurrency();
    void UpdateText();

protected:
    explicit CurrencyUI(CurrencyType type) : currencyType(type) {}
    void Awake() override;
    void OnDestroy() override;

private:
    bool updateCoinsInRealTime_ = true;
    int32_t shoppingPrice_ = 0;
    bool subscribed_ = false;
};

class CoinsUI final : public CurrencyUI {
public:
    CoinsUI() : CurrencyUI(CurrencyType::coins) {}
};

class GemsUI final : public CurrencyUI {
public:
    GemsUI() : CurrencyUI(CurrencyType::gems) {}
};

/*
 * Sells the reset of a timer, at a price that can rise with each purchase and fall as the cooldown
 * runs down. The rising factor is stored on the timer itself, so products registered for the same
 * timer share it. CalcPayCount passes that factor through the chosen function, optionally shrinks
 * the base price by the time left, and multiplies the two. Register must run first, since it finds
 * the timer that pricing reads.
 */
#include "monetisation/ProductInGameTimerReset.h"

#include <cmath>

#include "monetisation/RemoteValue.h"
#include "monetisation/Store.h"
#include "services/Log.h"

namespace MarrowgateUtils::Internal {

ProductInGameTimerReset::ProductInGameTimerReset(std::string sku, std::string timer,
                                                 std::string payGemType, int32_t payCount,
                                                 bool decrementPrice, float priceIncrementFactor,
                                                 std::string priceFactorFnc, float baseFactor)
    : ProductInGame(std::move(sku), std::move(payGemType), payCount), timer_(std::move(timer)),
      decrementPrice_(decrementPrice), priceIncrementFactor_(priceIncrementFactor),
      priceFactorFnc_(std::move(priceFactorFnc)), baseFactor_(baseFactor) {}

void ProductInGameTimerReset::Register(IStoreImpl& storeDelegate, StoreMemento& memento) {
    memento.CheckTimerInit(timer_);
    ProductInGame::Register(storeDelegate, memento);
    auto it = memento.timers.find(timer_);
    // Points into the memento, so that timer entry must stay in place for as long as this product
    // is used. While the pointer is null, the factor reads as 1 and no time counts as left.
    timerRef_ = it == memento.timers.end() ? nullptr : &it->second;
}

void ProductInGameTimerReset::Activate(StoreMemento& memento, bool, Analytics*) {
    auto it = memento.timers.find(timer_);
    if (it == memento.timers.end()) {
        Log::e("Timer {0} not found!", timer_);
    } else {
        it->second.Reset();
    }
    // Raises the shared factor for the next reset; with an increment of 0.5 it goes from 1 to 1.5.
    if (timerRef_ != nullptr)
        timerRef_->SetPriceFactor(timerRef_->GetPriceFactor() + priceIncrementFactor_);
}

void ProductInGameTimerReset::ResetPriceFactor(float factor) {
    if (timerRef_ != nullptr) timerRef_->SetPriceFactor(factor);
}

float ProductInGameTimerReset::GetPriceFactor() const {
    return timerRef_ != nullptr ? timerRef_->GetPriceFactor() : 1.0f;
}

// Factors 1, 2 and 3 give 1, 2 and 4, so an unraised factor leaves the price alone. At 0 and below
// the exponent is not shifted: 0 gives 1 and -1 gives 0.5.
float ProductInGameTimerReset::PowScore(float f) {
    return f > 0 ? std::pow(2.0f, f - 1.0f) : std::pow(2.0f, f);
}

// Turns the timer's raw factor into the multiplier for the price. GetPriceFactor keeps returning
// the raw one, which Activate adds to.
float ProductInGameTimerReset::PriceFactor() const {
    const float f = GetPriceFactor();
    if (priceFactorFnc_ == "plain") return f;
    if (priceFactorFnc_ == "pow") return PowScore(f);
    if (priceFactorFnc_ == "half_pow") return PowScore(f) * 0.5f;
    if (priceFactorFnc_ == "quarter_pow") return PowScore(f) * 0.25f;
    // Logged at every price calculation, not just once, while the name is unknown.
    Log::w("Price factor function '{0}' unknown, using 'plain'.", priceFactorFnc_);
    return f;
}

int32_t ProductInGameTimerReset::CalcPayCount() const {
    const float fn = PriceFactor();
    auto base = static_cast<float>(BasePrice());
    if (decrementPrice_) {
        // The fraction of the running cooldown still to go; 0 when no round is refilling.
        const float r = timerRef_ != nullptr ? timerRef_->RemainingTimePercent() : 0.0f;
        // Slides from the full base price with all the time left down to baseFactor_ of it with
        // none. With a base of 100 and baseFactor_ 0.5, half the time left gives (0.5 + 0.5 × 0.5)
        // × 100 = 75.
        base = (baseFactor_ + r * (1.0f - baseFactor_)) * base;
    }
    // Rounding up happens once, after both adjustments: a base of 75 and a multiplier of 1.5 give
    // 112.5, so the price is 113.
    return Scaled(fn, base);
}

std::string ProductInGameTimerReset::ToString() const {
    return "[ ProductInGameTimerReset sku = " + sku_ + ", timer = " + timer_ + PayText() +
           ", decrementPrice = " + (decrementPrice_ ? "True" : "False") +
           ", baseFactor = " + std::to_string(baseFactor_) + " ]";
}

bool ProductInGameTimerReset::UpdateOwnParam(const std::string& key, const RemoteValue& v) {
    if (key == "timer")
        v.ReadString(key, timer_);
    else if (key == "decrement_price")
        v.ReadBool(key, decrementPrice_);
    else if (key == "price_increment_factor")
        v.ReadFloat(key, priceIncrementFactor_);
    else if (key == "base_factor")
        v.ReadFloat(key, baseFactor_);
    else
        return false;
    return true;
}

} // namespace MarrowgateUtils::Internal

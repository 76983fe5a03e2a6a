/*
 * Declares a component that can also be queued: Setup takes the pack's contents, price text, SKU
 * and callback, and two purchase handlers each receive a SKU. The visual work is declared as
 * routines, which can spread over several frames, while private flags hold the state between
 * calls.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/IQueueable.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Template;
class Text;
} // namespace engine

class BackButton;

// The special offer's pamphlet: what the pack holds, its price and the buy flow. It waits its
// turn in the widget factory's pamphlet queue.
class SpecialOfferScreen final : public engine::Component, public MarrowgateUtils::IQueueable {
public:
    static constexpr const char* CANT_PURCHASE = "CANT_PURCHASE";
    // An inline static, so one text is shared by every instance and the header needs no separate
    // definition.
    static inline std::string cantPurchaseText;

    engine::Ref<engine::Animator> animator;
    engine::Ref<BackButton> back;
    std::function<void()> claimCallback;
    const engine::Template* storeScreen = nullptr;
    // Optional, so that having no SKU at all stays distinct from holding an empty string.
    std::optional<std::string> workingSku;
    engine::Ref<engine::GameObject> claimButton, closeButton;
    engine::Ref<engine::Text> coinsLabel, gemsLabel, avatarsLabel, priceLabel, shadowLabel;
    engine::Ref<engine::Image> background;
    engine::Color fadedColor;
    bool waiting = false;

    // `displayPrice` is the store's own price text for the pack.
    void Setup(int32_t coins, int32_t gems, int32_t avatars, const std::string& displayPrice,
               const std::string& sku, std::function<void()> callback);
    void TryToBuy();
    void OnPurchaseSuccess(const std::string& sku);
    void OnPurchaseFailed(const std::string& sku);
    void Claim();
    void DestroyScreen();
    void HideRoutine();
    void HideScreen();
    void CheckZorbleScreen();
    // Adds no logic of its own, so any change to DestroyScreen changes Close as well.
    void Close() { DestroyScreen(); }

    void Hide() override;
    void Show() override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine FadeIn();
    engine::Routine Fade(engine::Color from, engine::Color to);
    // The price comes by value although Setup receives a reference: a routine can run on after its
    // caller returns, and a reference could then dangle.
    engine::Routine FillLabels(int32_t coins, int32_t gems, int32_t avatars, std::string price);
    engine::Routine StartPurchaseLater();
    void Listen(bool on);
    void OnOverlayTimeOut(const std::string& reason);
    void ReleaseLock();

    bool listening_ = false;
    bool lockHeld_ = false;
    bool destroying_ = false;
    bool shown_ = false;
};

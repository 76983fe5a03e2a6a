#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/ShoppingCart.h"
#include "engine/Component.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
class Transform;
} // namespace engine

class Genie;
class GenieDialogMng;
class VaseTag;

// Every jar: the tap path, the count of openings and the store products that pay for them, the
// floating price tag, buying an opening, the genie's answers for a jar not available yet and for
// a shortfall, and a lock count. Kinds supply the currency, what comes out and the checkout of
// what the player took.
class Vase : public engine::Component, public engine::IPointerClickHandler {
public:
    static constexpr const char* NOT_ENOUGH_CURRENCY = "NOT_ENOUGH_";
    static constexpr const char* PLAY_MORE_TO_UNLOCK = "PLAY_MORE_TO_UNLOCK";
    static constexpr const char* OPEN_SFX = "genie_jar_open";
    // Unscaled seconds before the genie's bubble is restored or cleared.
    static constexpr float goToStoreDelay = 1.3f;
    static constexpr float playMoreDelay = 2.0f;
    // Animator triggers.
    static constexpr const char* shakeHash = "Shake";
    static constexpr const char* stayOpenHash = "StayOpen";
    static constexpr const char* openHash = "Open";

    engine::Ref<engine::Transform> vaseTagOrigin;
    // The products of the successive paid openings; an empty entry is a free opening.
    std::vector<std::string> skus;
    int32_t maxOpenings = 1;
    bool showVaseTag = true;
    engine::Ref<engine::Animator> animator;
    engine::Ref<Genie> genie;
    // An opening is being decided or bought; taps are ignored meanwhile.
    bool transactionInProgress = false;
    engine::Ref<VaseTag> vaseTag;
    int32_t openings = 0;
    engine::RoutineHandle openCoroutine;
    // What a tap does after it has been announced.
    std::function<void()> OnClick;
    engine::Ref<GenieDialogMng> genieDialogMng;
    bool canClickOnOverlay = false;
    // The price last written on the tag.
    double lastPrice = -1;
    int32_t vaseLocked = 0;

    Vase();

    // A tap on the jar.
    void OnPointerClick(engine::PointerEventData& data) override;

    virtual std::string GetCurrency() const = 0;
    virtual engine::Routine OpenVase() = 0;
    virtual bool CloudsVisibles() const = 0;
    virtual void Checkout(ShoppingCart::CheckoutCallback callback) = 0;
    virtual bool CanCheckout() const = 0;
    // The kind's name in trace lines.
    virtual std::string_view JarName() const = 0;

    // The product the next opening is paid with, or an empty name when it is free; valid until
    // the jar changes.
    virtual const std::string& GetCurrentSku() const;
    virtual void Open();
    virtual void Close();
    virtual void FadeAway();
    virtual bool IsOpen() const { return openings > 0; }
    virtual void BuyVase(const std::string& sku);
    virtual void ShowVaseTag(bool active);

    virtual bool IsAvailable() const;
    // What an opening releases has somewhere to go; checked before a paid opening is charged.
    virtual bool HasRoomForOpening() const { return true; }
    double GetPrice() const;
    void UpdatePrice();
    void LockVase(bool state) { vaseLocked += state ? 1 : -1; }
    bool IsLocked() const { return vaseLocked > 0; }
    int32_t Openings() const { return openings; }
    int32_t SkusLength() const { return static_cast<int32_t>(skus.size()); }
    // The store screen's answer to a shortfall.
    void OnCoinsScreenReady(bool success);

protected:
    // The name GetCurrentSku gives a free opening.
    static inline const std::string NO_SKU;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Starts what comes out of the jar and notes the opening and what it cost.
    void StartOpening(double price, const std::string& currency);
    void Refuse(std::string_view reason) const;

private:
    void BuySuccess(const std::string& sku);
    void BuyFail(const std::string& sku);
    void StopListening();

    // The product this jar is buying, while its purchase is under way.
    std::string pendingSku_;
    bool listening_ = false;
    // Set while Open runs again after the store screen said the player can pay now.
    bool reopening_ = false;
};

#pragma once

#include "economy/Vase.h"

class CoinsVase;
class Vases;

// Stands beside a closed, priced coins jar: watching a rewarded video opens that jar for free.
class WatchAdVase : public Vase {
public:
    static constexpr const char* WATCH_AD = "WATCH_AD";
    static constexpr const char* WATCH_OR = "OR";
    static constexpr float VASE_TAG_SCALE = 0.8f;
    static constexpr float VASE_TAG_2_SCALE = 0.5f;
    static constexpr const char* AD_ORIGIN = "ad_vase";

    engine::Ref<engine::Transform> vaseTagOrigin2;
    engine::Ref<engine::GameObject> vaseTag2;
    // The shelf it stands on; cleared once it has left it.
    engine::Ref<Vases> vasesInst;
    engine::Ref<CoinsVase> currCoinsVase;

    // A video is loaded and the coins jar stands closed with a price.
    static bool CanShowAd(const CoinsVase* coinsVase);
    bool CanShowTheAd() const;
    void Setup(CoinsVase* coinsVase);
    void RemoveVase();
    void VideoAdReward(bool watched);

    std::string GetCurrency() const override { return "coins"; }
    engine::Routine OpenVase() override;
    bool CloudsVisibles() const override;
    void Checkout(ShoppingCart::CheckoutCallback /*callback*/) override {}
    bool CanCheckout() const override { return true; }
    std::string_view JarName() const override { return "WatchAdVase"; }
    void Open() override;
    void ShowVaseTag(bool active) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HandleVaseOpened(Vase* vase);
    void HandleVaseClosed(Vase* vase);
};

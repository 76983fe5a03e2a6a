#pragma once

#include <memory>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "core/Singleton.h"
#include "economy/ShoppingCart.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"
#include "services/SharedRecord.h"

namespace engine {
class Animator;
class SpriteRenderer;
class Template;
class Transform;
} // namespace engine
class AvatarInventory;
class AvatarSlot;
class ShowAvCloud;

// The platform where four avatars fuse into one of a higher rarity. While the fusion screen is
// open it deploys the picker above itself and the clouds drop onto its four slots; after every
// change it works out the target rarity and the chance of success.
class FusionPlatform : public Singleton<FusionPlatform> {
public:
    static constexpr int AVATARS_REQUIERED = 4;
    static constexpr float DELAY_SHOW = 0.35f;
    static constexpr const char* SAVE_KEY = "FusionPlatformMemento";
    static constexpr int SAVE_VERSION = 1;
    static constexpr const char* COMMON_SKU = "boost.fusion_common";
    static constexpr const char* RARE_SKU = "boost.fusion_rare";
    static constexpr const char* EPIC_SKU = "boost.fusion_epic";
    static constexpr const char* LEGENDARY_SKU = "boost.fusion_legendary";
    static constexpr const char* FUSE_TRIGGER = "Fuse";
    static constexpr const char* SUCCESS_BOOL = "Success";

    static inline int autoSuccessFuses = 10;
    static inline float successPercentageBasis = 1;
    static inline float basicRankValue = 1;
    static inline float commonRankValue = 5.5f;
    static inline float rareRankValue = 25;
    static inline float epicRankValue = 150;
    static inline float legendaryAsFusionMaterialValue = 288.5f;
    static inline float legendaryRankValue = 1154;
    GAME_DESIGN_PARAMS(FusionPlatform, GD_STATIC(autoSuccessFuses, "FUSION", ""),
                       GD_STATIC(successPercentageBasis, "FUSION", ""),
                       GD_STATIC(basicRankValue, "FUSION", ""),
                       GD_STATIC(commonRankValue, "FUSION", ""),
                       GD_STATIC(rareRankValue, "FUSION", ""),
                       GD_STATIC(epicRankValue, "FUSION", ""),
                       GD_STATIC(legendaryAsFusionMaterialValue, "FUSION", ""),
                       GD_STATIC(legendaryRankValue, "FUSION", ""));

    struct Memento {
        static constexpr const char* RECORD_NAME = "Memento";
        int32_t fusedAvatars = 0;

        template <class V>
        void Visit(V& v) {
            v("fusedAvatars", fusedAvatars);
        }
    };

    engine::Ref<engine::Animator> cauldronAnimator;
    engine::Ref<engine::Animator> backgroundAnimator;
    const engine::Template* avatarInventoryTemplate = nullptr;
    engine::Ref<engine::Transform> newAvatarStarterPos;
    engine::Ref<engine::SpriteRenderer> overlay;
    engine::Color overlayColor{0, 0, 0, 0.7f};
    engine::Ref<engine::Transform> storageVaseRefPos;
    const engine::Template* fusioningScreenTemplate = nullptr;
    engine::Ref<AvatarInventory> avatarInventory;
    engine::Ref<ShowAvCloud> showAvCloud;

    // Told when a fusion could not give an avatar, after its fee went back.
    static inline engine::Event<> OnFusionRefunded;

    const std::vector<engine::Ref<AvatarSlot>>& Slots() const { return avSlots_; }
    // The platform of the scene is in use: its picker is deployed.
    static bool IsVisible();

    void Show();
    void Hide();
    void CreateAvatarInventory(bool overrideExisting);
    void CloseAvatarInventory();
    void Clear();
    void OnAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut);
    void CalculateSuccessProbAndRarity();
    float CalculatePlatformTotalValue() const;
    static float GetRarityValue(Avatar::AvatarRarity rarity);
    // The rarity's name, also the key of its localised text.
    static const char* RarityKey(Avatar::AvatarRarity rarity);
    bool FusionAvailable() const;
    void Fuse();
    int32_t CalculateCost(const std::string& currency, bool includeShoppingCart) const;
    // A uniform draw in [0, 1) below the probability, so a probability of 1 always succeeds.
    bool RndFusion() const;
    std::string GetFuseSKU() const;
    void ResetPriceIncrementFactors();
    // The cauldron animation's end of its fusion part.
    void FuseDone();
    void AvatarStartFall(int index);
    void AvatarEndFall(int index);
    void KillAvatar(Avatar* avatar, bool immediately);
    // What the checkout of a paid fusion answers.
    void FuseCheckout(const ShoppingCart::SkuSet& succeeded, const ShoppingCart::SkuSet& failed);

    int getAvatarCount() const { return avatarCounter_; }
    float GetSuccessProb() const { return successProb_; }
    Avatar::AvatarRarity GetSuccessAvatarRarity() const { return successAvatarRarity_; }
    bool WaitingForAnimation() const { return waitingForAnimation_; }
    static Memento& memento() { return record_.Get(); }
    static void ApplyParams();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

private:
    engine::Routine DelayedShow();
    void DeployAvatarInventory();
    void StartTransaction();
    bool CheckMoney();
    void OnStoreReady(bool success);
    void StartFusion(bool success);
    // Gives back a fee paid for a fusion that does not run, or the free fusion it took.
    void RefundFee();
    void PreFuse();
    engine::Routine WaitForFusionAnimation();
    engine::Routine SuccessRoutine(const engine::Template* newAvatar);
    engine::Routine FailureRoutine();
    void RestoreFusionPlatform();
    void FadeOverlay(float alpha);
    std::vector<Avatar*> PlacedAvatars() const;

    std::vector<engine::Ref<AvatarSlot>> avSlots_;
    bool visible_ = false;
    float successProb_ = -1;
    Avatar::AvatarRarity successAvatarRarity_ = Avatar::AvatarRarity::Basic;
    engine::Ref<Avatar> mostRareAv_;
    int avatarCounter_ = 0;
    bool transactionInProgress_ = false;
    bool waitingForAnimation_ = false;
    // The fee product paid for the fusion under way; empty for the free one.
    std::string paidFee_;
    bool freeFuseTaken_ = false;
    bool subscribed_ = false;
    engine::RoutineHandle show_;

    static inline MarrowgateUtils::SharedRecord<Memento> record_{SAVE_KEY, SAVE_VERSION};
};

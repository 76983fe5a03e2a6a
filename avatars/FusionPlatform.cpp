/*
 * Runs a fusion from the filled slots to the new avatar. Swaps recompute the target rarity and the
 * chance from the slots; Fuse then either takes the free fusion or checks the balance, adds the
 * fee to the picker's cart and checks it out. Both ways lead to StartFusion, which settles the
 * result and grants the reward before a success or failure routine waits for the cauldron's
 * FuseDone event. paidFee_ and freeFuseTaken_ remember what was spent until the outcome is
 * settled, so that RefundFee can return it.
 */
#include "avatars/FusionPlatform.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarInventory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/BlueVaseAvatarCloud.h"
#include "avatars/GoToFussionScreenButton.h"
#include "avatars/ShowAvCloud.h"
#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "economy/StoreScreen.h"
#include "economy/UnlockManager.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "monetisation/IStore.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"
#include "ui/Interpolation.h"
#include "ui/InterpolationController.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Log;
using MarrowgateUtils::Services;
using R = Avatar::AvatarRarity;

namespace {

constexpr float OVERLAY_TIME = 0.4f;
constexpr float FAIL_MESSAGE_TIME = 3;
// Where the picker stands above the platform.
constexpr engine::Vector3 INVENTORY_OFFSET{0, 8.77f, 0};

// Basic avatars fuse as Common ones.
R MaterialRarity(const Avatar& avatar) {
    // An avatar without settings also counts as Common, so a material is never valued as Basic.
    const AvatarSettings* settings = AvatarSettings::GetSettings(avatar.avatarTemplate);
    const R rarity = settings != nullptr ? settings->rarity : R::Common;
    return rarity == R::Basic ? R::Common : rarity;
}

// Null until the services are fully initialised, so callers have to check the result.
MarrowgateUtils::IStore* Store() {
    return Services::FullInitReady() ? Services::GetInstance().GetStore() : nullptr;
}

} // namespace

void FusionPlatform::ApplyParams() {
    // The static local runs the lambda on the first call only; later calls, from another platform
    // for instance, leave the values as they are.
    static const bool applied = [] {
        MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<FusionPlatform>();
        return true;
    }();
    (void)applied;
}

bool FusionPlatform::IsVisible() {
    const FusionPlatform* platform = Instance();
    return platform != nullptr && platform->visible_;
}

void FusionPlatform::Awake() {
    Singleton<FusionPlatform>::Awake();
    if (IsDuplicate()) return;
    ApplyParams();
    // Inactive slots are collected too. Their order here is what the index in the fall animation
    // events refers to.
    for (AvatarSlot* slot : gameObject()->GetComponentsInChildren<AvatarSlot>(true))
        avSlots_.emplace_back(slot);
}

void FusionPlatform::Start() {
    GameEventDispatcher::OnAvatarSwapped.Add(this, &FusionPlatform::OnAvatarSwapped);
    subscribed_ = true;
    // The result is discarded: the call is made so that the record is fetched now, once the
    // services are ready.
    if (Services::FullInitReady()) (void)memento();
}

void FusionPlatform::OnDestroy() {
    if (subscribed_)
        GameEventDispatcher::OnAvatarSwapped.Remove(this, &FusionPlatform::OnAvatarSwapped);
    subscribed_ = false;
    Singleton<FusionPlatform>::OnDestroy();
}

// Routes the animation's events by name; for the two falls the integer parameter is the slot
// index. Events with other names are ignored.
void FusionPlatform::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "FuseDone")
        FuseDone();
    else if (event.functionName == "AvatarStartFall")
        AvatarStartFall(event.intParameter);
    else if (event.functionName == "AvatarEndFall")
        AvatarEndFall(event.intParameter);
}

// --- Showing and hiding ---

void FusionPlatform::Show() {
    // A show still waiting out its delay is dropped, so calling Show twice deploys one picker,
    // timed from the second call.
    StopRoutine(show_);
    show_ = StartRoutine(DelayedShow());
}

engine::Routine FusionPlatform::DelayedShow() {
    co_await engine::WaitForSecondsRealtime(DELAY_SHOW);
    CreateAvatarInventory(true);
    // Set only after the picker is deployed; until then OnAvatarSwapped ignores swaps.
    visible_ = true;
}

void FusionPlatform::Hide() {
    // A store screen opened from a fusion keeps the avatars waiting under it.
    if (dynamic_cast<StoreScreen*>(ScreenCanvas::GetCurrentScreenCanvas()) != nullptr) return;
    // Without this, a Hide within the 0.35 seconds of DELAY_SHOW would be followed by the picker
    // appearing anyway.
    StopRoutine(show_);
    // Clear has to run before the picker is closed, because it reads and cleans the picker's
    // shopping cart.
    Clear();
    CloseAvatarInventory();
    visible_ = false;
}

// With overrideExisting false, a picker that is already up is kept; with true it is closed and
// replaced by a new one.
void FusionPlatform::CreateAvatarInventory(bool overrideExisting) {
    if (avatarInventory != nullptr) {
        if (!overrideExisting) return;
        avatarInventory->Close();
        avatarInventory.Reset();
    }
    DeployAvatarInventory();
}

void FusionPlatform::DeployAvatarInventory() {
    ShoppingCart::interactiveCurrency = true;
    if (avatarInventoryTemplate == nullptr) return;
    engine::GameObject* picker = avatarInventoryTemplate->Instantiate();
    picker->transform()->SetParent(transform(), false);
    // The offset is local to the platform, so the picker follows wherever the platform stands.
    picker->transform()->SetLocalPosition(INVENTORY_OFFSET);
    avatarInventory = picker->GetComponent<AvatarInventory>();
    if (avatarInventory != nullptr) avatarInventory->Deploy(nullptr);
}

void FusionPlatform::CloseAvatarInventory() {
    if (avatarInventory != nullptr) avatarInventory->Close();
    avatarInventory.Reset();
}

// --- The rule ---

std::vector<Avatar*> FusionPlatform::PlacedAvatars() const {
    std::vector<Avatar*> placed;
    for (const engine::Ref<AvatarSlot>& slot : avSlots_)
        if (slot != nullptr && slot->Avatar() != nullptr) placed.push_back(slot->Avatar());
    return placed;
}

// Clears the mark on both avatars first; the recalculation then sets it again on those that are
// really in a slot. An avatar that only moved between slots therefore keeps its mark, and one that
// left loses it.
void FusionPlatform::OnAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut) {
    if (!visible_) return;
    for (Avatar* avatar : {avatarIn, avatarOut})
        if (avatar != nullptr) avatar->SetInFusionPlatform(false);
    CalculateSuccessProbAndRarity();
}

// Rebuilds the count, the rarest avatar, the target rarity and the chance from the slots alone, so
// it can be called at any time. With the default values, four Common avatars total 4 × 5.5 = 22
// against a Rare target of 25, which gives a chance of 0.88.
void FusionPlatform::CalculateSuccessProbAndRarity() {
    avatarCounter_ = 0;
    mostRareAv_.Reset();
    R best = R::Common;
    for (Avatar* avatar : PlacedAvatars()) {
        avatar->SetInFusionPlatform(true);
        const R rarity = MaterialRarity(*avatar);
        // The null test lets the first avatar in even when it is Common and so not above the
        // starting value. On a tie the earlier slot wins.
        if (rarity > best || mostRareAv_ == nullptr) {
            mostRareAv_ = avatar;
            best = rarity;
        }
        ++avatarCounter_;
    }
    // These values stand for an empty platform: -1 for no chance to show, and Basic, which has no
    // fee product.
    successProb_ = -1;
    successAvatarRarity_ = R::Basic;
    if (avatarCounter_ == 0) return;
    // One step above the rarest material, capped at 4 so that the top rarity yields itself.
    successAvatarRarity_ = static_cast<R>(std::clamp(static_cast<int>(best) + 1, 0, 4));
    const float target = GetRarityValue(successAvatarRarity_);
    const float total = CalculatePlatformTotalValue();
    // A target value of 0, which remote parameters or an unknown rarity can give, makes the chance
    // 0 instead of dividing by zero.
    const float prob = target > 0 ? total / target * successPercentageBasis : 0;
    successProb_ = std::clamp(prob, 0.0f, successPercentageBasis);
}

float FusionPlatform::CalculatePlatformTotalValue() const {
    float total = 0;
    for (Avatar* avatar : PlacedAvatars()) {
        const R rarity = MaterialRarity(*avatar);
        // Legendary has its own value as a material because its target is Legendary again. By
        // default four of them give 4 × 288.5 = 1154, exactly legendaryRankValue, so the chance is
        // 1.
        total += rarity == R::Legendary ? legendaryAsFusionMaterialValue : GetRarityValue(rarity);
    }
    return total;
}

float FusionPlatform::GetRarityValue(R rarity) {
    switch (rarity) {
    case R::Basic:
        return basicRankValue;
    case R::Common:
        return commonRankValue;
    case R::Rare:
        return rareRankValue;
    case R::Epic:
        return epicRankValue;
    case R::Legendary:
        return legendaryRankValue;
    default:
        return 0;
    }
}

const char* FusionPlatform::RarityKey(R rarity) {
    switch (rarity) {
    case R::Common:
        return "Common";
    case R::Rare:
        return "Rare";
    case R::Epic:
        return "Epic";
    case R::Legendary:
        return "Legendary";
    default:
        return "Basic";
    }
}

bool FusionPlatform::FusionAvailable() const {
    // The chance is already computed for fewer avatars, but the count must match exactly: one
    // Common alone gives 5.5 / 25 = 0.22 and still cannot be fused.
    return mostRareAv_ != nullptr && successProb_ > 0 && avatarCounter_ == AVATARS_REQUIERED;
}

bool FusionPlatform::RndFusion() const {
    // 32 bits over 2^32: never 1, so a certain fusion cannot miss.
    const double draw = static_cast<double>(engine::Random::source().NextBits()) / 4294967296.0;
    return draw < successProb_;
}

std::string FusionPlatform::GetFuseSKU() const {
    switch (successAvatarRarity_) {
    case R::Common:
        return COMMON_SKU;
    case R::Rare:
        return RARE_SKU;
    case R::Epic:
        return EPIC_SKU;
    case R::Legendary:
        return LEGENDARY_SKU;
    default:
        // The empty SKU means there is no fee product; CalculateCost then leaves the fee out.
        return "";
    }
}

// --- Paying ---

int32_t FusionPlatform::CalculateCost(const std::string& currency, bool includeShoppingCart) const {
    // Returns before the fee or the cart is looked at, so both currencies cost 0 while the free
    // fusion is on offer.
    if (GoToFussionScreenButton::freeFuse()) return 0;
    int32_t cost = 0;
    const std::string sku = GetFuseSKU();
    if (MarrowgateUtils::IStore* store = Store(); store != nullptr && !sku.empty()) {
        const MarrowgateUtils::ProductListing listing = store->GetProductListing(sku);
        // A listing has one currency, so the fee counts only when that one is asked for. A fee
        // listed at 49.6 gems adds 50 to the gems and nothing to the coins.
        if (listing.currency.value_or("") == currency)
            cost = static_cast<int32_t>(std::lround(listing.price));
    }
    // The cart holds avatars picked but not yet paid for; callers that want the fee alone leave it
    // out.
    if (includeShoppingCart && avatarInventory != nullptr && avatarInventory->shoppingCart())
        cost += avatarInventory->shoppingCart()->GetCurrency(currency);
    return cost;
}

// Recalculates first so that the checks below see the slots as they are now. A fusion whose
// animation is still running blocks the next one.
void FusionPlatform::Fuse() {
    CalculateSuccessProbAndRarity();
    if (!FusionAvailable() || waitingForAnimation_) return;
    if (GoToFussionScreenButton::freeFuse()) {
        GoToFussionScreenButton::SetFreeFuse(false);
        // Noted before StartFusion, which may find no avatar to give and then has to hand the free
        // fusion back through RefundFee.
        freeFuseTaken_ = true;
        paidFee_.clear();
        StartFusion(RndFusion());
        return;
    }
    StartTransaction();
}

// Entered from Fuse and again from OnStoreReady, so the balance is checked anew after a visit to
// the store.
void FusionPlatform::StartTransaction() {
    transactionInProgress_ = true;
    // When money is short, the store screen is now open and OnStoreReady carries on;
    // transactionInProgress_ stays set until it answers.
    if (!CheckMoney()) return;
    if (avatarInventory == nullptr) {
        transactionInProgress_ = false;
        return;
    }
    // The fee joins the avatars in the cart, so one checkout pays for everything.
    avatarInventory->shoppingCart()->AddProduct(GetFuseSKU());
    if (!avatarInventory->CanCheckout()) {
        // The cart would not be bought at all; its callback would never come.
        avatarInventory->shoppingCart()->RemoveProduct(GetFuseSKU());
        transactionInProgress_ = false;
        Log::e("Error on some transactions for fusing");
        return;
    }
    avatarInventory->CheckoutCart(
        [this](const ShoppingCart::SkuSet& succeeded, const ShoppingCart::SkuSet& failed) {
            FuseCheckout(succeeded, failed);
        });
}

bool FusionPlatform::CheckMoney() {
    // Both totals include the cart, and each currency has to be covered by itself: spare coins do
    // not make up for missing gems. This must run before the fee is added to the cart, or the fee
    // would be counted twice.
    const int32_t gems = CalculateCost("gems", true);
    const int32_t coins = CalculateCost("coins", true);
    MarrowgateUtils::IStore* store = Store();
    if (store != nullptr && store->GetVCCount("gems") >= gems &&
        store->GetVCCount("coins") >= coins)
        return true;
    // The player can be in the store for a long time; the reference lets the callback notice that
    // the platform has been destroyed meanwhile.
    engine::Ref<FusionPlatform> self(this);
    StoreScreen::GoToStoreScreen(coins, gems, [self](bool success) {
        if (self != nullptr) self->OnStoreReady(success);
    });
    return false;
}

void FusionPlatform::OnStoreReady(bool success) {
    if (success) {
        StartTransaction();
        return;
    }
    transactionInProgress_ = false;
}

void FusionPlatform::FuseCheckout(const ShoppingCart::SkuSet& succeeded,
                                  const ShoppingCart::SkuSet& failed) {
    transactionInProgress_ = false;
    paidFee_.clear();
    const std::string fee = GetFuseSKU();
    // Recorded before the failures are examined, since the fee may have gone through while another
    // product failed, and RefundFee returns only what is noted here.
    if (succeeded.Contains(fee)) paidFee_ = fee;
    if (failed.Count() > 0) {
        Log::e("Error on some transactions for fusing");
        // The fusion does not run, so what it was paid goes back.
        RefundFee();
        return;
    }
    StartFusion(RndFusion());
}

void FusionPlatform::RefundFee() {
    // Both notes are cleared once handled, so a second call gives nothing back twice.
    if (freeFuseTaken_) {
        GoToFussionScreenButton::SetFreeFuse(true);
        freeFuseTaken_ = false;
    }
    if (paidFee_.empty()) return;
    if (MarrowgateUtils::IStore* store = Store()) {
        const MarrowgateUtils::ProductListing listing = store->GetProductListing(paidFee_);
        // Rounded in the same way as in CalculateCost, so that the amount returned matches the
        // amount charged for the same listing.
        const int32_t price = static_cast<int32_t>(std::lround(listing.price));
        if (listing.currency.has_value() && price > 0)
            store->AddVC(*listing.currency, price, "fusion_refund");
    }
    paidFee_.clear();
}

// --- Fusing ---

void FusionPlatform::StartFusion(bool draw) {
    const int32_t fused = memento().fusedAvatars;
    std::vector<std::string> inputs;
    for (Avatar* avatar : PlacedAvatars()) {
        inputs.push_back(avatar->avatarName);
        if (AvatarSettings* settings = AvatarSettings::GetSettings(avatar->avatarTemplate))
            settings->SetUsed(true);
    }
    // The first successes are guaranteed: with the default of 10, a count of 0 to 9 overrides a
    // lost draw. Only SuccessRoutine raises the count.
    const bool success = draw || fused < autoSuccessFuses;
    // Set before PreFuse pulls the Fuse trigger, so the cauldron knows the outcome when its
    // animation starts.
    if (cauldronAnimator != nullptr) cauldronAnimator->SetBool(SUCCESS_BOOL, success);
    engine::Audio::PostEvent("sfx_fuse_start", gameObject());
    const char* rarityName = RarityKey(successAvatarRarity_);
    if (!success) {
        engine::Trace::Emit(
            "FusionDone",
            {{"inputs", inputs}, {"rarity", rarityName}, {"success", false}, {"result", ""}});
        // The outcome is settled and the fee is spent; clearing both notes keeps a later refund
        // from returning it.
        freeFuseTaken_ = false;
        paidFee_.clear();
        StartRoutine(FailureRoutine());
        return;
    }
    const std::vector<AvatarSettings*> candidates =
        AvatarSettings::GetSettings(successAvatarRarity_);
    // Nothing has been granted and no routine started yet, so the materials stay in their slots
    // and only the fee has to go back.
    if (candidates.empty()) {
        Log::e("Error: no avatars of the specified rarity");
        RefundFee();
        OnFusionRefunded.Raise();
        return;
    }
    AvatarSettings* drawn = candidates[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(candidates.size())))];
    // The avatar is unlocked and added to stock before the animation, so the reward does not
    // depend on the routine reaching its end.
    UnlockManager::UnlockAvatar(drawn->avatarTemplate);
    drawn->SetStock(drawn->stock() + 1);
    engine::Trace::Emit("FusionDone", {{"inputs", inputs},
                                       {"rarity", rarityName},
                                       {"success", true},
                                       {"result", drawn->avatarName}});
    freeFuseTaken_ = false;
    paidFee_.clear();
    StartRoutine(SuccessRoutine(drawn->avatarTemplate));
}

void FusionPlatform::PreFuse() {
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance();
        maker != nullptr && fusioningScreenTemplate)
        ScreenCanvas::AddScreen(fusioningScreenTemplate);
    // The picker is faded and then released here; RestoreFusionPlatform deploys a new one after
    // the fusion.
    if (avatarInventory != nullptr) avatarInventory->FadeOut();
    for (engine::Animator* animator : {cauldronAnimator.get(), backgroundAnimator.get()})
        if (animator != nullptr) animator->SetTrigger(FUSE_TRIGGER);
    for (Avatar* avatar : PlacedAvatars())
        if (engine::Animator* animator = avatar->GetComponentInChildren<engine::Animator>())
            animator->SetTrigger(FUSE_TRIGGER);
    CloseAvatarInventory();
}

engine::Routine FusionPlatform::WaitForFusionAnimation() {
    // Raised before the triggers are pulled, so that a FuseDone event cannot come first and be
    // overwritten, which would leave the loop waiting for good.
    waitingForAnimation_ = true;
    PreFuse();
    // Without a cauldron nothing would report the end.
    if (cauldronAnimator == nullptr) waitingForAnimation_ = false;
    while (waitingForAnimation_) co_await engine::NextFrame{};
}

// Called by the cauldron's animation event; it ends the wait in WaitForFusionAnimation and lets
// Fuse work again.
void FusionPlatform::FuseDone() {
    waitingForAnimation_ = false;
    CalculateSuccessProbAndRarity();
}

engine::Routine FusionPlatform::SuccessRoutine(const engine::Template* newAvatar) {
    engine::Audio::PostEvent("sfx_fuse_success", gameObject());
    co_await WaitForFusionAnimation();
    // Counted once the animation is over; the count is what uses up the guaranteed successes in
    // StartFusion.
    memento().fusedAvatars += 1;
    GameEventDispatcher::FusionSuccess(newAvatar);
    for (const engine::Ref<AvatarSlot>& slot : avSlots_) {
        if (slot == nullptr || slot->Avatar() == nullptr) continue;
        // The materials are destroyed at once and each slot emptied, so that the recalculation at
        // the end finds the platform empty.
        KillAvatar(slot->Avatar(), true);
        slot->Avatar(nullptr);
    }
    if (AvatarCloudFactory* factory = AvatarCloudFactory::Instance()) {
        const engine::Vector3 jar =
            storageVaseRefPos != nullptr ? storageVaseRefPos->position() : transform()->position();
        // The callback may run long after this routine has ended, so it holds a checked reference
        // and not a bare pointer.
        engine::Ref<FusionPlatform> self(this);
        showAvCloud = factory->CreateShowAvCloud(
            newAvatar, jar,
            [self] {
                if (self != nullptr) self->RestoreFusionPlatform();
            },
            true);
        // CreateShowAvCloud was given the jar's position; the cloud itself starts at
        // newAvatarStarterPos.
        if (showAvCloud != nullptr && newAvatarStarterPos != nullptr) {
            showAvCloud->transform()->SetParent(newAvatarStarterPos.get(), false);
            showAvCloud->transform()->SetLocalPosition({0, 0, 0});
        }
    }
    FadeOverlay(overlayColor.a);
    CalculateSuccessProbAndRarity();
}

// Unlike SuccessRoutine, this leaves the avatars in their slots and the saved count unchanged. The
// platform is restored once the message has been up for three seconds.
engine::Routine FusionPlatform::FailureRoutine() {
    engine::Audio::PostEvent("sfx_fuse_fail", gameObject());
    co_await WaitForFusionAnimation();
    GameEventDispatcher::FusionFail();
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->MakeFuseFailedLabel();
    co_await engine::WaitForSecondsRealtime(FAIL_MESSAGE_TIME);
    RestoreFusionPlatform();
}

void FusionPlatform::RestoreFusionPlatform() {
    FadeOverlay(0);
    // Removes the screen only while it is on top; another screen opened over it must not be taken
    // away by mistake.
    if (fusioningScreenTemplate != nullptr &&
        ScreenCanvas::GetCurrentScreenCanvasPrefab() == fusioningScreenTemplate)
        ScreenCanvas::RemoveScreen();
    CreateAvatarInventory(true);
    // Comes after the new picker is in place, so that its clouds under the platform get their
    // prices updated too.
    ResetPriceIncrementFactors();
    if (avatarInventory != nullptr) avatarInventory->UpdateCloudsTags();
}

void FusionPlatform::FadeOverlay(float alpha) {
    if (overlay == nullptr) return;
    engine::Color to = overlayColor;
    // Only the alpha varies: 0 clears the overlay, and overlayColor.a, 0.7 by default, darkens the
    // scene behind the new avatar.
    to.a = alpha;
    auto* fade = InterpolationController::CreateInterpolation<ColorInterpolation>();
    fade->Init(overlay.get(), to, InterpolationFunctions::Linear, OVERLAY_TIME, 0);
}

void FusionPlatform::AvatarStartFall(int index) {
    // The index comes from animation data, so one outside the slots is ignored.
    if (index < 0 || index >= static_cast<int>(avSlots_.size())) return;
    if (Avatar* avatar = avSlots_[static_cast<size_t>(index)]->Avatar())
        if (engine::Animator* animator = avatar->GetComponentInChildren<engine::Animator>())
            animator->SetTrigger("FuseFail");
}

void FusionPlatform::AvatarEndFall(int index) {
    if (index < 0 || index >= static_cast<int>(avSlots_.size())) return;
    if (Avatar* avatar = avSlots_[static_cast<size_t>(index)]->Avatar())
        if (engine::Animator* animator = avatar->GetComponentInChildren<engine::Animator>())
            animator->SetTrigger("FuseFailRdy");
}

void FusionPlatform::KillAvatar(Avatar* avatar, bool immediately) {
    if (avatar == nullptr) return;
    if (immediately) {
        Pool::Destroy(avatar->gameObject());
        return;
    }
    // Without a factory the avatar is left as it is.
    if (AvatarCloudFactory* factory = AvatarCloudFactory::Instance())
        factory->CreateCloudAvatarKiller(avatar);
}

void FusionPlatform::ResetPriceIncrementFactors() {
    // Factors go back to 1 before the clouds re-read their prices below; in the other order they
    // would go on showing the raised ones.
    if (MarrowgateUtils::IStore* store = Store()) {
        if (UnlockManager* unlocks = UnlockManager::Instance())
            for (const engine::Template* avatar : unlocks->GetAvatars())
                if (const AvatarSettings* settings = AvatarSettings::GetSettings(avatar))
                    store->ResetProductPriceFactor(
                        Avatar::BLUEJAR_SKU_PREFIX + settings->avatarName, 1);
    }
    for (BlueVaseAvatarCloud* cloud :
         gameObject()->GetComponentsInChildren<BlueVaseAvatarCloud>(true))
        cloud->UpdatePrice();
}

// --- Clearing ---

void FusionPlatform::Clear() {
    std::shared_ptr<ShoppingCart> cart =
        avatarInventory != nullptr ? avatarInventory->shoppingCart() : nullptr;
    ShoppingCart::SkuSet carted;
    if (cart != nullptr)
        for (const std::string& sku : cart->GetProducts()) carted.Add(sku);
    // Copies taken from stock while the cart is open come back when it is cleaned; only the
    // copies beyond those go back to stock one by one.
    std::map<AvatarSettings*, int32_t> pending;
    // An avatar matched to the cart was never paid for, so it returns nothing to stock. For the
    // rest, take a temporalStock of -1 and two placed copies: the first uses up the one pending
    // copy, which cleaning the cart brings back, and the second adds 1 to stock here.
    for (const engine::Ref<AvatarSlot>& slot : avSlots_) {
        Avatar* avatar = slot != nullptr ? slot->Avatar() : nullptr;
        if (avatar == nullptr) continue;
        const std::string sku = avatar->GetBlueJarSku();
        AvatarSettings* settings = AvatarSettings::GetSettings(avatar->avatarTemplate);
        if (carted.Contains(sku)) {
            // Crossed off so that a further copy is not matched to the same cart entry.
            carted.Remove(sku);
        } else if (settings != nullptr) {
            // try_emplace reads temporalStock only for the first copy of an avatar; later copies
            // go on with what is left of that number.
            auto [it, added] = pending.try_emplace(settings, std::max(0, -settings->temporalStock));
            if (it->second > 0)
                --it->second;
            else
                settings->SetStock(settings->stock() + 1);
        }
        Pool::Destroy(avatar->gameObject());
        slot->Avatar(nullptr);
    }
    // Has to follow the loop, which still needs the cart's products and the temporary stock
    // counts.
    if (avatarInventory != nullptr) avatarInventory->CleanShoppingCart();
    avatarCounter_ = 0;
    successProb_ = -1;
    successAvatarRarity_ = R::Basic;
    mostRareAv_.Reset();
    ResetPriceIncrementFactors();
}

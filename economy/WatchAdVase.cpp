/*
 * Trades a rewarded video for the opening of a coins jar. Setup links the two jars and the shelf,
 * Open starts the video, VideoAdReward receives the outcome, and OpenVase then runs as a routine
 * of the coins jar. CanShowAd decides whether the jar may be clicked and whether it may stay:
 * Update sends it off the shelf once the test fails. Store jars switch its collider off and on
 * through handlers registered from Awake to OnDestroy.
 */
#include "economy/WatchAdVase.h"

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameOverState.h"
#include "core/Pool.h"
#include "core/Utils.h"
#include "economy/CoinsVase.h"
#include "economy/Genie.h"
#include "economy/StoreVase.h"
#include "economy/VaseTag.h"
#include "economy/Vases.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "monetisation/AdsManager.h"
#include "monetisation/IStore.h"
#include "services/I18NSupport.h"
#include "services/Services.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Services;

namespace {
std::string Localize(const std::string& key) {
    auto* i18n = Services::GetInstance().GetI18NSupport();
    // Without a language service the key itself is shown.
    return i18n != nullptr ? i18n->LocalizeString(key) : key;
}
void SetScale(engine::GameObject* go, float scale) {
    if (go != nullptr) go->transform()->SetLocalScale({scale, scale, scale});
}
} // namespace

bool WatchAdVase::CanShowAd(const CoinsVase* coinsVase) {
    const AdsManager* ads = AdsManager::Current();
    // A price of 0 fails the test, as there would be nothing for the video to pay for.
    return ads != nullptr && ads->HasRewardedAdLoaded() && coinsVase != nullptr &&
           !coinsVase->IsOpen() && coinsVase->GetPrice() > 0;
}

bool WatchAdVase::CanShowTheAd() const { return CanShowAd(currCoinsVase.get()); }

void WatchAdVase::Setup(CoinsVase* coinsVase) {
    currCoinsVase = coinsVase;
    // The shelf comes from the current genie. Without one it stays null, and RemoveVase then does
    // nothing.
    vasesInst = Genie::currentGenie != nullptr ? Genie::currentGenie->vases.get() : nullptr;
}

void WatchAdVase::Awake() {
    Vase::Awake();
    OnClick = [this] { Open(); };
    GameEventDispatcher::OnVaseOpened.Add(this, &WatchAdVase::HandleVaseOpened);
    GameEventDispatcher::OnVaseClosed.Add(this, &WatchAdVase::HandleVaseClosed);
    if (vaseTag != nullptr) {
        vaseTag->SetPriceTextOnly(Localize(WATCH_AD));
        SetScale(vaseTag->gameObject(), VASE_TAG_SCALE);
    }
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) {
        vaseTag2 = maker->MakeTextTag(vaseTagOrigin2.get(), Localize(WATCH_OR));
        SetScale(vaseTag2.get(), VASE_TAG_2_SCALE);
    }
}

void WatchAdVase::OnDestroy() {
    GameEventDispatcher::OnVaseOpened.Remove(this, &WatchAdVase::HandleVaseOpened);
    GameEventDispatcher::OnVaseClosed.Remove(this, &WatchAdVase::HandleVaseClosed);
    if (vaseTag != nullptr) SetScale(vaseTag->gameObject(), 1);
    if (vaseTag2 != nullptr) {
        // The tag goes back through Pool, so its scale is put back to 1 before it is handed over.
        SetScale(vaseTag2.get(), 1);
        Pool::Destroy(vaseTag2.get());
    }
    Vase::OnDestroy();
}

void WatchAdVase::Update() {
    if (!CanShowTheAd()) RemoveVase();
}

void WatchAdVase::RemoveVase() {
    if (vasesInst == nullptr) return;
    Vases* shelf = vasesInst.get();
    // Cleared before the call because the jar lives on for vaseExitTime while it moves to the
    // sink. Update keeps asking for removal during that time, and each request would otherwise
    // start a new move.
    vasesInst = nullptr;
    shelf->RemoveVase(this);
}

void WatchAdVase::Open() {
    // A passing test also means that AdsManager::Current() is not null, which the next statement
    // relies on.
    if (!CanShowTheAd()) return;
    // The jar may be gone when the video ends, so the callback holds a ref and drops the result if
    // it reads null.
    AdsManager::Current()->UserOptToWatchRewardBasedVideo(
        [self = engine::Ref<WatchAdVase>(this)](bool watched) {
            if (self != nullptr) self->VideoAdReward(watched);
        },
        AD_ORIGIN);
}

void WatchAdVase::VideoAdReward(bool watched) {
    CoinsVase* coins = currCoinsVase.get();
    // An unfinished video opens nothing; the genie's shelf is asked to add an ad jar again once a
    // video is loaded.
    if (!watched) {
        if (Genie::currentGenie != nullptr && Genie::currentGenie->vases != nullptr)
            Genie::currentGenie->vases->WaitForAdsAddWatchAdVase(coins);
        return;
    }
    if (coins == nullptr) return;
    GameManager* manager = GameManager::Instance();
    const bool gameOver =
        manager != nullptr && dynamic_cast<GameOverState*>(manager->gameState.get()) != nullptr;
    // In the game over state the store's price factor and game timer are left as they are.
    if (!gameOver) {
        if (MarrowgateUtils::IStore* store = Services::GetInstance().GetStore()) {
            store->ResetProductPriceFactor(coins->GetCurrentSku(), 1);
            if (coins->GetGameTimer() != nullptr) store->ResetGameTimer(coins->GetGameTimer());
        }
    }
    coins->WatchAdCompleted();
    // The coins jar hosts the routine: this jar leaves the shelf as soon as the coins jar opens.
    openCoroutine = coins->StartRoutine(OpenVase());
}

engine::Routine WatchAdVase::OpenVase() {
    transactionInProgress = false;
    // The event carries this jar, not the coins jar, while the sound below plays on the coins
    // jar's object.
    GameEventDispatcher::VaseOpened(this);
    if (currCoinsVase != nullptr) engine::Audio::PostEvent(OPEN_SFX, currCoinsVase->gameObject());
    UpdatePrice();
    if (vaseTag != nullptr) {
        vaseTag->HidePrice();
        SetScale(vaseTag->gameObject(), 1);
    }
    if (vaseTag2 != nullptr) {
        vaseTag2->SetActive(false);
        SetScale(vaseTag2.get(), 1);
    }
    openCoroutine.Reset();
    co_return;
}

bool WatchAdVase::CloudsVisibles() const {
    return Utils::IsVisible(engine::Camera::main(), gameObject());
}

void WatchAdVase::ShowVaseTag(bool active) {
    Vase::ShowVaseTag(active);
    // The second tag stays hidden once openings has reached maxOpenings, even when tags are
    // switched on.
    if (vaseTag2 != nullptr) vaseTag2->SetActive(active && openings < maxOpenings);
}

void WatchAdVase::HandleVaseOpened(Vase* vase) {
    // The event raised by OpenVase arrives here too; this jar is no StoreVase, so the cast filters
    // it out.
    if (dynamic_cast<StoreVase*>(vase) == nullptr) return;
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
}

void WatchAdVase::HandleVaseClosed(Vase* vase) {
    if (dynamic_cast<StoreVase*>(vase) == nullptr) return;
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(true);
}

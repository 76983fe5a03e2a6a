/*
 * Routes a shortfall to the coins dialog or the gems store and reports the outcome through a
 * callback. The listing overload turns a price into a coin or gem requirement and passes it to the
 * main one. The callback is either answered on the spot or moved on to the screen being made; one
 * kept through Setup is answered in OnExit.
 */
#include "economy/StoreScreen.h"

#include <algorithm>

#include "core/GameEventDispatcher.h"
#include "economy/BuyCurrencyButton.h"
#include "economy/CoinsStoreScreen.h"
#include "engine/GameObject.h"
#include "engine/Trace.h"
#include "monetisation/IStore.h"
#include "services/Log.h"
#include "services/Services.h"
#include "ui/UIWidgetMaker.h"

using MarrowgateUtils::Services;

void StoreScreen::GoToStoreScreen(double requiredCoins, double requiredGems, Callback onStoreRdy) {
    MarrowgateUtils::IStore* store = Services::GetInstance().GetStore();
    if (store == nullptr) {
        MarrowgateUtils::Log::e("StoreScreen: no store to route a shortfall to");
        if (onStoreRdy) onStoreRdy(false);
        return;
    }
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    const double coins = store->GetVCCount(COINS);
    const double gems = store->GetVCCount(GEMS);
    // Clamping makes a requirement of -1 count as 0, so it can't lower the sum when the packs'
    // gems are added below.
    requiredCoins = std::max(0.0, requiredCoins);
    requiredGems = std::max(0.0, requiredGems);
    if (coins >= requiredCoins && gems >= requiredGems) {
        if (onStoreRdy) onStoreRdy(true);
        return;
    }
    // Only coins can be short here. Say 500 coins and 10 gems are needed, and the player has 100
    // and 30. If the packs cost 15 gems, the need becomes 25 and the coins dialog opens; at 25 it
    // becomes 35, which 30 can't cover, so the gems store opens asking for 35.
    if (gems >= requiredGems) {
        int32_t packsGems = 0, packs = 0;
        CoinsStoreScreen::CalculateRequiredGemsAndProductCount(static_cast<int32_t>(requiredCoins),
                                                               packsGems, packs);
        requiredGems += packsGems;
        if (gems >= requiredGems) {
            GameEventDispatcher::NotEnoughCoins();
            if (maker == nullptr) {
                if (onStoreRdy) onStoreRdy(false);
                return;
            }
            engine::Trace::Emit("StoreOpened", {{"origin", "coinsShortfall"}});
            maker->MakeCoinsStoreScreen(requiredCoins, -1, std::move(onStoreRdy));
            return;
        }
    }
    GameEventDispatcher::NotEnoughGems();
    if (maker == nullptr) {
        if (onStoreRdy) onStoreRdy(false);
        return;
    }
    if (maker->MakeStoreScreen(requiredCoins, requiredGems, std::move(onStoreRdy)) == nullptr)
        return;
    engine::Trace::Emit("StoreOpened", {{"origin", "gemsShortfall"}});
    GameEventDispatcher::OpenStoreScreen(false);
}

void StoreScreen::GoToStoreScreen(const MarrowgateUtils::ProductListing& requiredProduct,
                                  Callback onStoreRdy) {
    MarrowgateUtils::IStore* store = Services::GetInstance().GetStore();
    const std::string currency = requiredProduct.currency.value_or("");
    const int32_t price = static_cast<int32_t>(requiredProduct.price);
    // One answer serves both cases: false when there is no store, true when the balance covers the
    // price.
    if (store == nullptr || store->GetVCCount(currency) >= price) {
        if (onStoreRdy) onStoreRdy(store != nullptr);
        return;
    }
    if (currency == GEMS)
        GoToStoreScreen(0, price, std::move(onStoreRdy));
    else
        GoToStoreScreen(price, 0, std::move(onStoreRdy));
}

void StoreScreen::Setup(double coins, double gems, Callback callback) {
    requiredCoins = coins;
    requiredGems = gems;
    closeCallback = std::move(callback);
}

void StoreScreen::Start() {
    SimpleScreenCanvas::Start();
    for (BuyCurrencyButton* button :
         gameObject()->GetComponentsInChildren<BuyCurrencyButton>(false))
        button->Initialize();
}

void StoreScreen::OnExit(engine::Vector2 transitionDir) {
    SimpleScreenCanvas::OnExit(transitionDir);
    if (closeCallback) {
        // The callback is taken out and the member cleared before the call, so that a callback
        // leading back here can't be answered twice. The explicit nullptr is needed because a
        // moved-from std::function has an unspecified state.
        Callback done = std::move(closeCallback);
        closeCallback = nullptr;
        MarrowgateUtils::IStore* store = Services::GetInstance().GetStore();
        // Balances are read now rather than at opening, so purchases made on this screen count.
        // Requirements left at -1 are met by a balance of zero.
        done(store != nullptr && store->GetVCCount(COINS) >= requiredCoins &&
             store->GetVCCount(GEMS) >= requiredGems);
    }
    GameEventDispatcher::CloseStoreScreen();
}

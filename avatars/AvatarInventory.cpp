/*
 * Offers the avatars on pages by rarity and settles the cart when the picker closes. Deploy makes
 * the pages once and starts routines that fill them with clouds and, when the camera has come to
 * rest, add the rarity label. All pages share one cart, created in Awake, so that must come before
 * anything else. Page changes go through PageUpdate, which hides the old page, shows the new one
 * and slides the common parent. Close takes back what cannot be paid, checks out the rest, fades
 * and then gives the objects to the pool.
 */
#include "avatars/AvatarInventory.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "avatars/AvatarCloud.h"
#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/BlueVaseAvatarCloud.h"
#include "avatars/FusionPlatform.h"
#include "avatars/RarityTag.h"
#include "core/CameraController.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "economy/Genie.h"
#include "economy/UnlockManager.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "ui/Fader.h"
#include "ui/Interpolation.h"
#include "ui/InterpolationController.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIWidgetMaker.h"

namespace {

constexpr float OTHER_PAGES_HIDE_DELAY = 0.5f;

bool IsBlueJarSku(const std::string& sku) {
    return sku.find(ShoppingCart::PARTY_AVATAR_SKU) != std::string::npos;
}

} // namespace

// --- The picker ---

void AvatarInventory::Awake() { shoppingCart_ = std::make_shared<ShoppingCart>(); }

// Page 0 holds the Basic avatars followed by those of rarity value 1; a later page holds a single
// rarity, so page 2 shows value 3. A negative index gives an empty list.
std::vector<const engine::Template*> AvatarInventory::GetPageAvatarsTemplates(int pageIndex) {
    std::vector<const engine::Template*> avatars;
    if (pageIndex < 0) return avatars;
    auto add = [&avatars](Avatar::AvatarRarity rarity) {
        for (AvatarSettings* settings : AvatarSettings::GetSettings(rarity))
            if (settings->avatarTemplate != nullptr) avatars.push_back(settings->avatarTemplate);
    };
    if (pageIndex == 0) add(Avatar::AvatarRarity::Basic);
    add(static_cast<Avatar::AvatarRarity>(pageIndex + 1));
    return avatars;
}

void AvatarInventory::Start() {
    prevPage = 0;
    currPage = 0;
    currRarity = Avatar::AvatarRarity::Common;
    SetPage(0, true);
}

void AvatarInventory::Deploy(engine::Transform* deployOrigin) {
    // The pages are made here, once the template has set what they are made of.
    if (pages[0] == nullptr && pageTemplate != nullptr) {
        for (int i = 0; i < PAGES; ++i) {
            engine::GameObject* page = pageTemplate->Instantiate();
            page->transform()->SetParent(pagesParent.get(), false);
            pages[static_cast<size_t>(i)] = page->GetComponent<AvatarInventoryPage>();
            if (AvatarInventoryPage* made = pages[static_cast<size_t>(i)].get()) {
                // Pages stand side by side. With a spacing of 10, page 2 is at x = 20, and
                // FocusOnPage brings it to the centre by moving the parent to -20.
                made->transform()->SetLocalPosition({pageSpacing * static_cast<float>(i), 0, 0});
                made->Setup(GetPageAvatarsTemplates(i), shoppingCart_);
            }
        }
    }
    // With an origin to fly out from, the label waits an extra second; without one it gets no such
    // delay.
    StartRoutine(Initialization(deployOrigin != nullptr ? 1.0f : 0.0f));
    StartRoutine(InternalDeploy(engine::Ref<engine::Transform>(deployOrigin)));
    StartRoutine(DelayedBlockTouches(false, 0));
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->IsPlaying() && avInvScreenTemplate != nullptr) {
        avInvScreen = ScreenCanvas::AddScreen(avInvScreenTemplate);
        if (avInvScreen != nullptr)
            avInvScreen->onGoBack.Add(this, &AvatarInventory::OnScreenGoBack);
    }
}

engine::Routine AvatarInventory::Initialization(float delay) {
    co_await engine::NextFrame{};
    co_await engine::EndOfFrame{};
    while (true) {
        CameraController* camera = CameraController::Instance();
        // Waits until the camera has finished both moving and zooming. A missing camera ends the
        // wait at once, as there would be nothing to finish.
        if (camera == nullptr || (camera->MovementIsDone() && camera->ZoomIsDone(0.1f))) break;
        co_await engine::NextFrame{};
    }
    if (Genie::currentGenie != nullptr && delay > 0) co_await engine::WaitForSeconds(delay);
    // currRarity is read only now, so page changes made during the wait are already in it. Until
    // this point rarityTag is empty and PageUpdate skips it.
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance())
        rarityTag = maker->MakeRarityLabel(currRarity, pageLabelTransform.get());
    if (rarityTag != nullptr) pageLabelFader = rarityTag->GetComponent<Fader>();
}

engine::Routine AvatarInventory::InternalDeploy(engine::Ref<engine::Transform> deployOrigin) {
    co_await engine::NextFrame{};
    for (int i = 0; i < PAGES; ++i) {
        AvatarInventoryPage* page = pages[static_cast<size_t>(i)].get();
        if (page == nullptr) continue;
        // Only the current page receives the origin, and it is the origin that makes a page
        // animate its clouds. The others are filled in place and hidden half a second later;
        // turning to one of them before that cancels its hiding, since Show stops the pending
        // routine.
        page->Deploy(i == currPage ? deployOrigin.get() : nullptr);
        if (i != currPage) page->Hide(OTHER_PAGES_HIDE_DELAY);
    }
}

// Blocking works through the depth of the box collider; its width and height stay as they are. A
// delay of 0 skips the wait altogether.
engine::Routine AvatarInventory::DelayedBlockTouches(bool block, float delay) {
    if (delay > 0) co_await engine::WaitForSecondsRealtime(delay);
    if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) {
        const engine::Vector3 size = box->size();
        box->SetSize(
            {size.x, size.y, block ? BLOCKED_TOCUH_COLL_Z_SIZE : UNBLOCKED_TOCUH_COLL_Z_SIZE});
    }
}

// An index out of range changes nothing. Setting the current page again makes prevPage equal to
// currPage, which PageUpdate takes as having no page to hide.
void AvatarInventory::SetPage(int index, bool instant) {
    if (index < 0 || index > PAGES - 1) return;
    prevPage = currPage;
    currPage = index;
    PageUpdate(instant);
}

void AvatarInventory::NextPage() {
    prevPage = currPage;
    // The pages form a ring: after the last comes page 0, and PrevPage goes from page 0 to the
    // last.
    currPage = currPage + 1 > PAGES - 1 ? 0 : currPage + 1;
    PageUpdate(false);
}

void AvatarInventory::PrevPage() {
    prevPage = currPage;
    currPage = currPage - 1 < 0 ? PAGES - 1 : currPage - 1;
    PageUpdate(false);
}

void AvatarInventory::PageUpdate(bool instant) {
    currRarity = static_cast<Avatar::AvatarRarity>(currPage + 1);
    // The old page is hidden with a delay instead of at once, as it may still be in view while the
    // parent slides.
    if (prevPage != currPage && pages[static_cast<size_t>(prevPage)] != nullptr)
        pages[static_cast<size_t>(prevPage)]->Hide(AvatarInventoryPage::defaultHideDelay);
    if (pages[static_cast<size_t>(currPage)] != nullptr)
        pages[static_cast<size_t>(currPage)]->Show();
    FocusOnPage(currPage, instant);
    if (rarityTag != nullptr) rarityTag->SetRarity(currRarity);
    engine::Trace::Emit("PickerPage", {{"page", currPage}});
}

void AvatarInventory::FocusOnPage(int index, bool instant) {
    if (index > PAGES - 1 || pagesParent == nullptr) return;
    const AvatarInventoryPage* page = pages[static_cast<size_t>(index)].get();
    // Moving the parent by the page's negated x puts that page at the centre. A page not made yet
    // counts as standing at 0, which is what Start meets if it runs before Deploy.
    const float x = page != nullptr ? -page->transform()->localPosition().x : 0;
    const engine::Vector3 now = pagesParent->localPosition();
    const engine::Vector3 target{x, now.y, now.z};
    if (instant) {
        pagesParent->SetLocalPosition(target);
        return;
    }
    auto* move = InterpolationController::CreateInterpolation<PositionInterpolation>();
    move->Init(pagesParent.get(), target, InterpolationFunctions::EaseInOutSine,
               pageInterpolationTime, 0, true);
}

void AvatarInventory::FadeOut() {
    StartRoutine(DelayedBlockTouches(true, 0));
    if (AvatarInventoryPage* page = pages[static_cast<size_t>(currPage)].get())
        page->FadeOut(fadeTime);
    for (Fader* fader : {pageLabelFader.get(), prevPageBtnFader.get(), nextPageBtnFader.get()})
        if (fader != nullptr) fader->FadeOut(fadeTime);
}

void AvatarInventory::FadeIn() {
    StartRoutine(DelayedBlockTouches(true, 0));
    // Touches are blocked first and released after fadeTime, so the picker accepts none until the
    // fade in is through.
    StartRoutine(DelayedBlockTouches(false, fadeTime));
    if (AvatarInventoryPage* page = pages[static_cast<size_t>(currPage)].get())
        page->FadeIn(fadeTime);
    for (Fader* fader : {pageLabelFader.get(), prevPageBtnFader.get(), nextPageBtnFader.get()})
        if (fader != nullptr) fader->FadeIn(fadeTime);
}

// Gives the slots the picker serves at the moment: the fusion platform's while it is visible,
// otherwise the game's. Empty references are left out. The pointers own nothing, so use the list
// at once and do not keep it.
std::vector<AvatarSlot*> AvatarInventory::TargetSlots() {
    std::vector<AvatarSlot*> slots;
    const std::vector<engine::Ref<AvatarSlot>>* from = nullptr;
    if (FusionPlatform::IsVisible()) {
        if (FusionPlatform* platform = FusionPlatform::Instance()) from = &platform->Slots();
    } else if (GameManager* manager = GameManager::Instance()) {
        from = &manager->avatarSlots;
    }
    if (from != nullptr)
        for (const engine::Ref<AvatarSlot>& slot : *from)
            if (slot != nullptr) slots.push_back(slot.get());
    return slots;
}

void AvatarInventory::TakeBackUnpaid() {
    // A working list of what is still unpaid, one entry per copy. If it holds the same product
    // twice and three slots carry it, the first two avatars are taken back and the third stays,
    // because each match uses up an entry.
    std::vector<std::string> unpaid = shoppingCart_->GetProducts();
    for (AvatarSlot* slot : TargetSlots()) {
        Avatar* avatar = slot->Avatar();
        if (avatar == nullptr || avatar->origin != Avatar::Origin::blueVase) continue;
        auto it = std::find(unpaid.begin(), unpaid.end(), avatar->GetBlueJarSku());
        if (it == unpaid.end()) continue;
        unpaid.erase(it);
        shoppingCart_->RemoveProduct(avatar->GetBlueJarSku());
        engine::Trace::Emit("PickerTakenBack",
                            {{"avatar", avatar->avatarName}, {"sku", avatar->GetBlueJarSku()}});
        // The slot lets go of the avatar before the pool gets it, so no slot is left pointing at a
        // pooled object.
        slot->Avatar(nullptr);
        Pool::Destroy(avatar->gameObject());
        GameEventDispatcher::AvatarSwapped(nullptr, avatar);
    }
    // What is left in the cart stands on no slot: it is dropped with its pending changes.
    if (!shoppingCart_->CanPurchase(std::nullopt, std::nullopt)) shoppingCart_->Clean();
}

void AvatarInventory::Close() {
    // A second call does nothing, so checkout, fading and pooling are started once even if closing
    // is requested from several places.
    if (closing_) return;
    closing_ = true;
    // Asked twice on purpose: TakeBackUnpaid changes the cart, so the first answer no longer holds
    // afterwards.
    if (!CanCheckout()) TakeBackUnpaid();
    // Also an emptied cart is checked out: the copies taken from stock become final.
    if (CanCheckout()) CheckoutCart(nullptr);
    FadeOut();
    StartRoutine(PoolAfter(fadeTime));
    // RemoveScreen takes no argument, so the picker first makes sure that the current screen is
    // its own. With another screen on top it leaves the stack alone.
    if (avInvScreen != nullptr &&
        ScreenCanvas::GetCurrentScreenCanvasPrefab() == avInvScreenTemplate) {
        ScreenCanvas::RemoveScreen();
        avInvScreen.Reset();
    }
}

engine::Routine AvatarInventory::PoolAfter(float seconds) {
    // The wait equals the fade time given to FadeOut, so the picker is not pooled while it is
    // still fading.
    co_await engine::WaitForSeconds(seconds);
    if (rarityTag != nullptr) Pool::Destroy(rarityTag->gameObject());
    rarityTag.Reset();
    Pool::Destroy(gameObject());
}

void AvatarInventory::CheckoutCart(ShoppingCart::CheckoutCallback callback) {
    // Prices are read before the checkout, because the result may arrive after the cart has
    // changed. The callback holds copies of them and nothing of the picker, so it can still run
    // once the picker has been pooled.
    const int32_t gems = shoppingCart_->gemsPrice();
    const int32_t coins = shoppingCart_->coinsPrice();
    shoppingCart_->Checkout(
        [callback = std::move(callback), gems, coins](const ShoppingCart::SkuSet& succeeded,
                                                      const ShoppingCart::SkuSet& failed) {
            int count = 0;
            for (const std::string& sku : succeeded)
                if (IsBlueJarSku(sku)) ++count;
            // Coins 300 with gems 5 give two lines, gems 5 alone gives one in gems, and a price of
            // zero in both gives one line of 0 coins.
            if (count > 0) {
                // One line per currency paid in; a cart of free copies says so in coins.
                if (coins > 0 || gems == 0)
                    engine::Trace::Emit("CartPaid",
                                        {{"skus", count}, {"price", coins}, {"currency", "coins"}});
                if (gems > 0)
                    engine::Trace::Emit("CartPaid",
                                        {{"skus", count}, {"price", gems}, {"currency", "gems"}});
                GameEventDispatcher::AvatarsBought(count);
            }
            // Called even if no avatar was bought, so the caller learns of failures as well. Close
            // passes no callback.
            if (callback) callback(succeeded, failed);
        });
}

bool AvatarInventory::CanCheckout() const {
    return shoppingCart_->CanPurchase(std::nullopt, std::nullopt);
}

void AvatarInventory::CleanShoppingCart() {
    // The cart is emptied first, so that the clouds update their prices against the empty cart.
    shoppingCart_->Clean();
    UpdateCloudsTags();
}

void AvatarInventory::UpdateCloudsTags() {
    // Goes through hidden pages too: they share the cart, and Show only changes their alpha
    // without updating a price.
    for (const engine::Ref<AvatarInventoryPage>& page : pages) {
        if (page == nullptr) continue;
        for (const engine::Ref<BlueVaseAvatarCloud>& cloud : page->clouds)
            if (cloud != nullptr) cloud->UpdatePrice();
    }
}

void AvatarInventory::OnScreenGoBack() {
    // Forgotten before the click is handled, so that a Close that follows does not remove the
    // screen a second time.
    avInvScreen.Reset();
    OnBackgroundClick();
}

void AvatarInventory::BackgroundClick() { OnBackgroundClick(); }

void AvatarInventory::OnPointerClick(engine::PointerEventData& /*data*/) { BackgroundClick(); }

void AvatarInventory::OnDestroy() {
    if (avInvScreen != nullptr)
        avInvScreen->onGoBack.Remove(this, &AvatarInventory::OnScreenGoBack);
    for (const engine::Ref<AvatarInventoryPage>& page : pages)
        if (page != nullptr) Pool::Destroy(page->gameObject());
}

// --- A page ---

void AvatarInventoryPage::Setup(std::vector<const engine::Template*> avatars,
                                std::shared_ptr<ShoppingCart> cart) {
    avatarTemplates = std::move(avatars);
    shoppingCart = std::move(cart);
    // A page gets at least MinElements places, even with fewer avatars.
    const int count = std::max(static_cast<int>(avatarTemplates.size()), MinElements);
    for (int i = 0; i < count; ++i) {
        if (elementTemplate == nullptr) break;
        engine::GameObject* place = elementTemplate->Instantiate();
        place->transform()->SetParent(transform(), false);
        // Rows of `columns` places, centred on the page, the first row on top.
        const int rows = (count + columns - 1) / columns;
        // With 3 columns and 5 places there are (5 + 2) / 3 = 2 rows. Place 4 is in row 1, which
        // holds 2, so x = (1 - 0.5) * spacing.x and y = (0.5 - 1) * spacing.y: right of the centre
        // in the lower row. A short last row is thus centred by itself.
        const int row = i / columns;
        const int inRow = std::min(columns, count - row * columns);
        const float x = (static_cast<float>(i % columns) - (inRow - 1) / 2.0f) * spacing.x;
        const float y = ((rows - 1) / 2.0f - static_cast<float>(row)) * spacing.y;
        place->transform()->SetLocalPosition({x, y, 0});
        elements.emplace_back(place);
    }
}

void AvatarInventoryPage::Deploy(engine::Transform* deployOrigin) {
    clouds.clear();
    AvatarCloudFactory* factory = AvatarCloudFactory::Instance();
    if (factory == nullptr) return;
    std::vector<const engine::Template*> locked;
    // Counts the places filled. It advances only when a cloud was made, so a failed one leaves its
    // place to the next avatar and the unlocked avatars stand without gaps, ahead of the locked
    // ones.
    size_t k = 0;
    for (const engine::Template* avatar : avatarTemplates) {
        if (!UnlockManager::IsAvatarUnlocked(avatar)) {
            locked.push_back(avatar);
            continue;
        }
        if (k >= elements.size()) break;
        BlueVaseAvatarCloud* cloud = factory->CreateBlueVaseCloudWithAvatar(
            elements[k]->transform(), avatar, deployOrigin, shoppingCart);
        if (cloud == nullptr) continue;
        cloud->UpdatePrice();
        clouds.emplace_back(cloud);
        if (deployOrigin != nullptr) cloud->AnimateAppear(static_cast<int>(k));
        ++k;
    }
    // Locked avatars only fill the page up to MinElements. With a minimum of 6, four unlocked and
    // five locked, places 4 and 5 get the first two locked ones and the other three are not shown;
    // with six or more unlocked none are.
    for (size_t i = 0; k + i < static_cast<size_t>(MinElements) && i < locked.size(); ++i) {
        if (k + i >= elements.size()) break;
        // A dummy cloud is given no cart, unlike those for unlocked avatars, and its avatar is
        // blackened.
        BlueVaseAvatarCloud* cloud = factory->CreateBlueVaseCloudWithDummyAvatar(
            elements[k + i]->transform(), locked[i], deployOrigin);
        if (cloud == nullptr) continue;
        AvatarCloud::Blacken(cloud->currentAvatar.get());
        clouds.emplace_back(cloud);
        if (deployOrigin != nullptr) cloud->AnimateAppear(static_cast<int>(k + i));
    }
}

// Stops a hide still waiting for its delay; otherwise the page would turn transparent again
// shortly after being shown.
void AvatarInventoryPage::Show() {
    if (hide_.IsRunning()) StopRoutine(hide_);
    for (const engine::Ref<BlueVaseAvatarCloud>& cloud : clouds)
        if (cloud != nullptr && cloud->fader != nullptr) cloud->fader->SetAlpha(1);
}

void AvatarInventoryPage::Hide(float delay) {
    // Replaces a hide already waiting, so at most one is pending and the latest delay counts.
    if (hide_.IsRunning()) StopRoutine(hide_);
    hide_ = StartRoutine(HideAfter(delay));
}

engine::Routine AvatarInventoryPage::HideAfter(float delay) {
    if (delay > 0) co_await engine::WaitForSecondsRealtime(delay);
    // Hiding only makes the clouds transparent. They stay in the list, so Show can bring them back
    // without creating them again.
    for (const engine::Ref<BlueVaseAvatarCloud>& cloud : clouds)
        if (cloud != nullptr && cloud->fader != nullptr) cloud->fader->SetAlpha(0);
}

void AvatarInventoryPage::FadeOut(float seconds) {
    for (const engine::Ref<BlueVaseAvatarCloud>& cloud : clouds)
        if (cloud != nullptr) cloud->FadeOut(seconds);
}

void AvatarInventoryPage::FadeIn(float seconds) {
    for (const engine::Ref<BlueVaseAvatarCloud>& cloud : clouds)
        if (cloud != nullptr && cloud->fader != nullptr) cloud->fader->FadeIn(seconds);
}

// The page hands over the clouds it made in Deploy, then drops its references so that none points
// at a pooled cloud.
void AvatarInventoryPage::OnDestroy() {
    for (const engine::Ref<BlueVaseAvatarCloud>& cloud : clouds)
        if (cloud != nullptr) Pool::Destroy(cloud->gameObject());
    clouds.clear();
}

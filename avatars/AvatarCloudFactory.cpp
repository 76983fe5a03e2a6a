/*
 * Turns cloud templates into live clouds and tracks the ones that occupy cloud slots. Orange-jar
 * and unlock clouds are given a slot, put under `parent` and listed in `clouds`; the other kinds
 * go straight to the caller unlisted, so the group operations further down do not reach them. A
 * Setup overload has to supply the slots first, because with an empty slot list no free slot can
 * be found. A create call that cannot make its cloud returns null, which callers must check.
 */
#include "avatars/AvatarCloudFactory.h"

#include "avatars/AvatarCloud.h"
#include "avatars/BlueVaseAvatarCloud.h"
#include "avatars/CloudAvatarKiller.h"
#include "avatars/CloudAvatarStock.h"
#include "avatars/CloudSlot.h"
#include "avatars/GalleryAvatarCloud.h"
#include "avatars/OrangeVaseAvatarCloud.h"
#include "avatars/ShowAvCloud.h"
#include "avatars/UnlockAvatarCloud.h"
#include "core/Pool.h"
#include "core/Utils.h"
#include "economy/UnlockManager.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "services/Log.h"

using MarrowgateUtils::Log;

namespace {

// Looks for T on the instantiated object itself, so a template has to carry its cloud component on
// its root. `what` only names the template in the error log.
template <class T>
T* MakeFrom(const engine::Template* source, const char* what) {
    if (source == nullptr) {
        Log::e("AvatarCloudFactory: no {0} template", what);
        return nullptr;
    }
    // Plain copies: the pool's destroy then destroys them outright, running their own
    // destruction steps.
    T* made = source->Instantiate()->GetComponent<T>();
    if (made == nullptr) Log::e("AvatarCloudFactory: the {0} template lacks its component", what);
    return made;
}

} // namespace

void AvatarCloudFactory::Awake() { Singleton::Awake(); }
void AvatarCloudFactory::OnDestroy() { Singleton::OnDestroy(); }

// Emptying `clouds` only forgets the old clouds and does not destroy them, so DestroyClouds has to
// run before this when they should go as well.
void AvatarCloudFactory::Setup(const engine::Template& cloudSlotSet, engine::Transform* genie) {
    engine::GameObject* set = cloudSlotSet.Instantiate();
    parent = genie;
    clouds.clear();
    set->transform()->SetParent(genie, false);
    cloudSlots.clear();
    for (CloudSlot* slot : set->GetComponentsInChildren<CloudSlot>(true))
        cloudSlots.emplace_back(slot);
    // With 7 slots n / 2 is 3, so indices 0 to 2 are shuffled among themselves and 3 to 6 among
    // themselves. GetFreeCloudSlot searches in list order, so the first half still fills before
    // the second.
    const int n = static_cast<int>(cloudSlots.size());
    Utils::KnuthShuffle(cloudSlots, 0, n / 2);
    Utils::KnuthShuffle(cloudSlots, n / 2, n);
}

// Takes the list over in the order given, without shuffling, so the caller decides which slot
// fills first.
void AvatarCloudFactory::Setup(std::vector<engine::Ref<CloudSlot>> slots,
                               engine::Transform* newParent) {
    cloudSlots = std::move(slots);
    parent = newParent;
    clouds.clear();
}

// Finding a slot does not reserve it: two calls with nothing parked in between return the same
// slot.
CloudSlot* AvatarCloudFactory::GetFreeCloudSlot() const {
    for (const engine::Ref<CloudSlot>& slot : cloudSlots)
        if (slot != nullptr && slot->IsFree()) return slot.get();
    Log::w("no more place for avatars");
    return nullptr;
}

// Uses the same test as GetFreeCloudSlot but logs nothing, so it suits asking ahead whether there
// is room.
int32_t AvatarCloudFactory::FreeCloudSlotCount() const {
    int32_t free = 0;
    for (const engine::Ref<CloudSlot>& slot : cloudSlots)
        if (slot != nullptr && slot->IsFree()) ++free;
    return free;
}

// The position is set after the parent, so the cloud ends up at originPosition whatever the change
// of parent did to it.
void AvatarCloudFactory::Place(AvatarCloud* cloud, engine::Vector3 originPosition) const {
    cloud->transform()->SetParent(parent.get(), true);
    cloud->transform()->SetPosition(originPosition);
}

OrangeVaseAvatarCloud*
AvatarCloudFactory::CreateOrangeVaseCloudWithAvatar(const engine::Template* avatarTemplate,
                                                    engine::Vector3 originPosition) {
    // A cloud that could not park would float nowhere: it is not made.
    CloudSlot* slot = GetFreeCloudSlot();
    if (slot == nullptr) return nullptr;
    auto* cloud =
        MakeFrom<OrangeVaseAvatarCloud>(orangeVaseAvatarCloudTemplate, "orange-jar cloud");
    if (cloud == nullptr) return nullptr;
    // Lets the cloud give up its slot and leave the list without knowing the factory. The lambda
    // holds a bare `this`, so the factory must still exist when the cloud calls it.
    cloud->RemoveFromCloudsDelegate = [this](OrangeVaseAvatarCloud* used) {
        RemoveFromClouds(used);
    };
    cloud->SetAvatarTemplate(avatarTemplate);
    Place(cloud, originPosition);
    cloud->Generate(slot);
    clouds.emplace_back(cloud);
    return cloud;
}

// A slot named by the caller is used without asking whether it is free; the first free slot is
// looked up only when none is named.
UnlockAvatarCloud*
AvatarCloudFactory::CreateUnlockAvatarCloud(const engine::Template* avatarTemplate,
                                            engine::Vector3 originPosition, CloudSlot* cloudSlot) {
    if (cloudSlot == nullptr) cloudSlot = GetFreeCloudSlot();
    if (cloudSlot == nullptr) return nullptr;
    auto* cloud = MakeFrom<UnlockAvatarCloud>(unlockAvatarCloudTemplate, "unlock cloud");
    if (cloud == nullptr) return nullptr;
    cloud->SetAvatarTemplate(avatarTemplate);
    Place(cloud, originPosition);
    cloud->Generate(cloudSlot);
    // Set after Generate, so these values stand whatever Generate did to them.
    cloud->locked = true;
    cloud->interactable = false;
    clouds.emplace_back(cloud);
    return cloud;
}

// The avatar must not be null: its position is read so that the cloud appears on top of it before
// taking it over.
CloudAvatarKiller* AvatarCloudFactory::CreateCloudAvatarKiller(Avatar* avatar) {
    auto* killer = MakeFrom<CloudAvatarKiller>(cloudKillerTemplate, "killer cloud");
    if (killer == nullptr) return nullptr;
    killer->transform()->SetPosition(avatar->transform()->position());
    killer->KillAvatar(avatar);
    return killer;
}

// The cloud starts where the avatar stands, so the avatar must not be null here either; the
// destination is only passed on.
CloudAvatarStock* AvatarCloudFactory::CreateCloudAvatarStock(Avatar* avatar,
                                                             engine::Vector3 destination) {
    auto* stock = MakeFrom<CloudAvatarStock>(cloudStockTemplate, "stock cloud");
    if (stock == nullptr) return nullptr;
    stock->transform()->SetPosition(avatar->transform()->position());
    stock->StockAvatar(avatar, destination);
    return stock;
}

// When no cloud can be made, onClose is dropped without being called, so a caller waiting for it
// has to check for null.
ShowAvCloud* AvatarCloudFactory::CreateShowAvCloud(const engine::Template* avatarTemplate,
                                                   engine::Vector3 storageVasePosition,
                                                   std::function<void()> onClose,
                                                   bool storeAvatar) {
    auto* show = MakeFrom<ShowAvCloud>(showAvCloudTemplate, "show cloud");
    if (show == nullptr) return nullptr;
    show->Setup(avatarTemplate, storageVasePosition, std::move(onClose), storeAvatar);
    return show;
}

BlueVaseAvatarCloud* AvatarCloudFactory::CreateBlueVaseCloudWithAvatar(
    engine::Transform* place, const engine::Template* avatarTemplate,
    engine::Transform* deployOrigin, std::shared_ptr<ShoppingCart> cart) {
    auto* cloud = MakeFrom<BlueVaseAvatarCloud>(blueVaseAvatarCloudTemplate, "picker cloud");
    if (cloud == nullptr) return nullptr;
    cloud->SetAvatarTemplate(avatarTemplate);
    // Without a deploy origin the cloud starts at its place; with neither, it stays where the
    // template put it.
    engine::Transform* from = deployOrigin != nullptr ? deployOrigin : place;
    if (from != nullptr) cloud->transform()->SetPosition(from->position());
    cloud->Generate(place, nullptr, std::move(cart));
    // Decided after Generate, so the unlock check has the last word on whether the cloud can be
    // used.
    cloud->interactable = UnlockManager::IsAvatarUnlocked(avatarTemplate);
    return cloud;
}

// Built like a normal picker cloud but with no cart, then switched off even if the unlock check
// had just allowed it.
BlueVaseAvatarCloud*
AvatarCloudFactory::CreateBlueVaseCloudWithDummyAvatar(engine::Transform* place,
                                                       const engine::Template* avatarTemplate,
                                                       engine::Transform* deployOrigin) {
    BlueVaseAvatarCloud* cloud =
        CreateBlueVaseCloudWithAvatar(place, avatarTemplate, deployOrigin, nullptr);
    if (cloud != nullptr) cloud->interactable = false;
    return cloud;
}

// Gets neither a position nor a parent here, so putting it on the page is left to the caller.
GalleryAvatarCloud*
AvatarCloudFactory::CreateGalleryAvatarCloud(const engine::Template* avatarTemplate) {
    auto* cloud = MakeFrom<GalleryAvatarCloud>(galleryAvatarCloudTemplate, "gallery cloud");
    if (cloud == nullptr) return nullptr;
    cloud->SetAvatarTemplate(avatarTemplate);
    cloud->interactable = false;
    return cloud;
}

// Stops at the first visible cloud; with nothing listed the answer is false.
bool AvatarCloudFactory::CheckCloudsVisibility() const {
    const engine::Camera* camera = engine::Camera::main();
    for (const engine::Ref<AvatarCloud>& cloud : clouds)
        if (cloud != nullptr && Utils::IsVisible(camera, cloud->gameObject())) return true;
    return false;
}

void AvatarCloudFactory::DestroyClouds() {
    for (const engine::Ref<AvatarCloud>& cloud : clouds)
        if (cloud != nullptr) Pool::Destroy(cloud->gameObject());
}

// Reaches listed unlock clouds too, but changes only `interactable` and leaves their `locked` flag
// as it is.
void AvatarCloudFactory::SetCloudsInteractable(bool value) {
    for (const engine::Ref<AvatarCloud>& cloud : clouds)
        if (cloud != nullptr) cloud->interactable = value;
}

void AvatarCloudFactory::AllCloudsWave() {
    for (const engine::Ref<AvatarCloud>& cloud : clouds) {
        if (cloud == nullptr || cloud->currentAvatar == nullptr) continue;
        if (engine::Animator* animator = cloud->currentAvatar->animator())
            animator->SetTrigger(WAVE_TRIGGER);
    }
}

// Frees the slot as well as the list entry, since a slot still pointing at the cloud would stay
// taken. Slots refer to the cloud's game object, hence the comparison with gameObject(). The cloud
// itself is not destroyed.
void AvatarCloudFactory::RemoveFromClouds(OrangeVaseAvatarCloud* cloud) {
    for (const engine::Ref<CloudSlot>& slot : cloudSlots)
        if (slot != nullptr && slot->cloud.get() == cloud->gameObject()) slot->cloud.Reset();
    std::erase_if(
        clouds, [cloud](const engine::Ref<AvatarCloud>& listed) { return listed.get() == cloud; });
}

// Destroyed clouds count as empty, and so does an empty list.
bool AvatarCloudFactory::AreAllCloudsEmpty() const {
    for (const engine::Ref<AvatarCloud>& cloud : clouds)
        if (cloud != nullptr && cloud->currentAvatar != nullptr) return false;
    return true;
}

// Returns the first one in list order. A dynamic_cast of null gives null, so entries whose cloud
// is gone need no check of their own.
UnlockAvatarCloud* AvatarCloudFactory::GetUnlockAvatarCloud() const {
    for (const engine::Ref<AvatarCloud>& cloud : clouds)
        if (auto* unlock = dynamic_cast<UnlockAvatarCloud*>(cloud.get())) return unlock;
    return nullptr;
}

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Template;
class Transform;
} // namespace engine

class Avatar;
class AvatarCloud;
class BlueVaseAvatarCloud;
class ShoppingCart;
class CloudAvatarKiller;
class CloudAvatarStock;
class CloudSlot;
class GalleryAvatarCloud;
class OrangeVaseAvatarCloud;
class ShowAvCloud;
class UnlockAvatarCloud;

// Makes every kind of cloud, keeps the clouds it parks on cloud slots and owns those slots.
class AvatarCloudFactory : public Singleton<AvatarCloudFactory> {
public:
    static constexpr const char* WAVE_TRIGGER = "Wave";

    const engine::Template* blueVaseAvatarCloudTemplate = nullptr;
    const engine::Template* orangeVaseAvatarCloudTemplate = nullptr;
    const engine::Template* unlockAvatarCloudTemplate = nullptr;
    const engine::Template* cloudKillerTemplate = nullptr;
    const engine::Template* cloudStockTemplate = nullptr;
    const engine::Template* showAvCloudTemplate = nullptr;
    const engine::Template* galleryAvatarCloudTemplate = nullptr;
    // The clouds parked on cloud slots. Entries may have been destroyed elsewhere.
    std::vector<engine::Ref<AvatarCloud>> clouds;
    std::vector<engine::Ref<CloudSlot>> cloudSlots;
    // What new parked clouds are put under.
    engine::Ref<engine::Transform> parent;

    // The genie's slots: a fresh set from the template under the genie, its two halves shuffled
    // apart so clouds appear in a new order on each side.
    void Setup(const engine::Template& cloudSlotSet, engine::Transform* genie);
    void Setup(std::vector<engine::Ref<CloudSlot>> slots, engine::Transform* parent);
    // The first free slot in order; none, with a warning, when all are taken.
    CloudSlot* GetFreeCloudSlot() const;
    int32_t FreeCloudSlotCount() const;

    // Each returns none, with a warning, when no cloud slot is free: the cloud is not made.
    OrangeVaseAvatarCloud* CreateOrangeVaseCloudWithAvatar(const engine::Template* avatarTemplate,
                                                           engine::Vector3 originPosition);
    UnlockAvatarCloud* CreateUnlockAvatarCloud(const engine::Template* avatarTemplate,
                                               engine::Vector3 originPosition,
                                               CloudSlot* cloudSlot = nullptr);
    CloudAvatarKiller* CreateCloudAvatarKiller(Avatar* avatar);
    CloudAvatarStock* CreateCloudAvatarStock(Avatar* avatar, engine::Vector3 destination);
    ShowAvCloud* CreateShowAvCloud(const engine::Template* avatarTemplate,
                                   engine::Vector3 storageVasePosition,
                                   std::function<void()> onClose, bool storeAvatar);
    // A picker cloud at its place on a page, appearing from the deploy origin when there is one.
    BlueVaseAvatarCloud* CreateBlueVaseCloudWithAvatar(engine::Transform* place,
                                                       const engine::Template* avatarTemplate,
                                                       engine::Transform* deployOrigin,
                                                       std::shared_ptr<ShoppingCart> cart);
    // The same for a locked avatar: shown, never dragged.
    BlueVaseAvatarCloud* CreateBlueVaseCloudWithDummyAvatar(engine::Transform* place,
                                                            const engine::Template* avatarTemplate,
                                                            engine::Transform* deployOrigin);
    GalleryAvatarCloud* CreateGalleryAvatarCloud(const engine::Template* avatarTemplate);

    bool CheckCloudsVisibility() const;
    // Returns the listed clouds to the pool; the list keeps its entries until the next Setup.
    void DestroyClouds();
    void SetCloudsInteractable(bool value);
    void AllCloudsWave();
    void RemoveFromClouds(OrangeVaseAvatarCloud* cloud);
    bool AreAllCloudsEmpty() const;
    UnlockAvatarCloud* GetUnlockAvatarCloud() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Puts a new cloud under `parent` at the origin position.
    void Place(AvatarCloud* cloud, engine::Vector3 originPosition) const;
};

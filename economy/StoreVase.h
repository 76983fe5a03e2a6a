#pragma once

#include <memory>

#include "economy/Vase.h"
#include "engine/Math.h"
#include "services/SharedRecord.h"

namespace engine {
class GameObject;
class Template;
class Transform;
} // namespace engine
class Avatar;
class AvatarInventory;
class Fog;
class GenieUIPanel;

// The gems jar: the shop of spare avatars. Opened, it deploys the avatar picker under the genie
// with a fog behind it, and the genie panel's back button closes it; closed, it checks the
// picker's cart out and shows on a tag how many spare avatars the player holds. It stays locked
// until an unlock gem has brought a first avatar, and plays its unlock once.
class StoreVase : public Vase {
public:
    static constexpr const char* STORE_VASE_CLOSE_SFX = "sfx_ui_storejar_close";
    static constexpr const char* CURRENCY = "gems";
    static constexpr const char* SAVE_KEY = "SOTARAGEVASE";
    static constexpr int SAVE_VERSION = 1;
    static constexpr const char* unlockHash = "Unlock";
    static constexpr const char* unlockedHash = "Unlocked";
    static constexpr const char* closeHash = "Close";

    struct Memento {
        static constexpr const char* RECORD_NAME = "Memento";
        bool unlockedShown = false;

        template <class V>
        void Visit(V& v) {
            v("unlockedShown", unlockedShown);
        }
    };

    engine::Ref<engine::Transform> stackTagTransf;
    const engine::Template* avatarInventoryPrefab = nullptr;
    engine::Vector3 avatarInventoryOffset;
    engine::Ref<AvatarInventory> avatarInventory;
    engine::Ref<GenieUIPanel> uiPanel;
    engine::Ref<engine::Transform> originTransform;
    engine::Ref<Fog> fog;
    engine::Ref<engine::GameObject> stackTag;
    bool available = false;

    std::string GetCurrency() const override { return CURRENCY; }
    engine::Routine OpenVase() override;
    bool CloudsVisibles() const override;
    void Checkout(ShoppingCart::CheckoutCallback callback) override;
    bool CanCheckout() const override;
    std::string_view JarName() const override { return "StoreVase"; }
    void Open() override;
    void Close() override;
    void ShowVaseTag(bool active) override;
    void FadeAway() override;

    void OnAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut);
    static int CalculateTotalStock();
    void ShowStackTag();
    void HideStackTag();

    // The gems jar on the shelf now, if any.
    static StoreVase* CurrentVase() { return currentVase_.get(); }
    static Memento& memento() { return record_.Get(); }
    static void ResetMemento() { record_.Reset(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine UnlockRoutine();
    void CloseFromButton() { Close(); }

    static inline engine::Ref<StoreVase> currentVase_;
    static inline MarrowgateUtils::SharedRecord<Memento> record_{SAVE_KEY, SAVE_VERSION};
    bool subscribed_ = false;
};

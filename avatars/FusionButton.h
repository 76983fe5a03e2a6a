#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Transform;
} // namespace engine
class Avatar;

// Starts a fusion and shows its price; it can be pressed only while the platform can fuse.
class FusionButton : public engine::Component {
public:
    engine::Ref<engine::Transform> gemsRoot;
    engine::Ref<engine::Transform> coinsRoot;
    bool addingShoppingCartPrice = true;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::GameObject> gemsPriceTag;
    engine::Ref<engine::GameObject> coinsPriceTag;
    std::string currSKU;

    void Fuse();
    void OnAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut);
    void UpdatePriceTag();
    std::string GetCurrency() const;
    void GeneratePrice(const std::string& currency, int count);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool subscribed_ = false;
};

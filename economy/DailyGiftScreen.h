#pragma once

#include <cstdint>
#include <functional>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

// The daily gift's claim screen: what the gift holds, a claim button and, once claimed, a close
// button. Its labels' own texts are formats with {0}.
class DailyGiftScreen final : public engine::Component {
public:
    std::function<void()> claimCallback;
    engine::Ref<engine::GameObject> claimButton;
    engine::Ref<engine::GameObject> closeButton;
    engine::Ref<engine::Text> coinsLabel;
    engine::Ref<engine::Text> gemsLabel;
    engine::Ref<engine::Text> avatarsLabel;
    bool waiting = false;

    void Setup(int32_t coins, int32_t gems, int32_t avatars, std::function<void()> callback);
    void Claim();
    void DestroyScreen();

private:
    engine::Routine FillLabels(int32_t coins, int32_t gems, int32_t avatars);
};

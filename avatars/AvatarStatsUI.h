#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/UIGraphics.h"

class AvatarSettings;

// The stats panel of one avatar: its name, rarity, gem, four star ratings, where it is found and
// its description. A first-time unlock opens it closable only by its button; a show cloud opens
// it closable by a tap anywhere.
class AvatarStatsUI : public engine::Component, public IPoolable {
public:
    // Seconds of scaled time the exit transitions get before the panel goes.
    static constexpr float EXIT_TIME = 1.5f;
    // Rarity bands: Basic and Common share the first.
    static constexpr int BANDS = 4;

    std::array<engine::Color, BANDS> rarityColorSprites{};
    std::array<engine::Sprite, BANDS> rarityGemsSprites{};
    engine::Ref<engine::Image> gemSpriteRenderer;
    engine::Ref<engine::Text> avNameLabel;
    engine::Ref<engine::Text> avRarityLabel;
    engine::Ref<engine::Text> avDescriptionLabel;
    // Each bar repeats one star along its width.
    engine::Ref<engine::Image> buildSpeedStars;
    engine::Ref<engine::Image> damageStars;
    engine::Ref<engine::Image> respawnTimeStars;
    engine::Ref<engine::Image> staminaStars;
    engine::Ref<engine::Text> foundAtLabel;
    engine::Event<> onEnter;
    engine::Event<> onExit;
    bool exitAnywhere = false;
    bool exiting = false;
    std::function<void()> onExitCallback;

    // The band of a rarity's star colour and gem picture.
    static int RarityBand(int rarity);

    void Setup(AvatarSettings* settings, std::function<void()> exitCallback, bool exitAnywhere);
    // Bound to the panel's controls: its close button passes true, the tap-anywhere area false.
    void Exit(bool onButton);

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Start() override;

private:
    void Enter();
    static void SetStars(engine::Image* bar, float rating);
};

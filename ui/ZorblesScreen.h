#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"
#include "services/IQueueable.h"

namespace engine {
class Animator;
class Image;
} // namespace engine

// The pamphlet for the maker's other game, Zorbles: it waits behind the special offer in the
// pamphlet queue, opens the other game's store page, and closes on the back key, its close
// control or any purchase result.
class ZorblesScreen final : public engine::Component, public MarrowgateUtils::IQueueable {
public:
    static inline std::string ZORBLES_LINK_ANDROID_URL =
        "https://play.google.com/store/apps/details?id=com.marrowgate.zorbles";
    static inline std::string ZORBLES_LINK_IOS_URL = "https://apps.apple.com/app/zorbles/id0";
    GAME_DESIGN_PARAMS(ZorblesScreen, GD_STATIC(ZORBLES_LINK_ANDROID_URL, "UI", ""),
                       GD_STATIC(ZORBLES_LINK_IOS_URL, "UI", ""));

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Image> background;
    engine::Color fadedColor;
    std::function<void()> prevBackAction;
    bool closed = false;

    static bool ShowScreen();
    void OnNewGameButton();
    void CloseScreen();
    void Remove(const std::string& sku);
    void Hide() override;
    void Show() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Fade(engine::Color from, engine::Color to);
    bool hasBackKey_ = false;
};

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "avatars/Avatar.h"
#include "core/Singleton.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "ui/DialogScreen.h"

namespace engine {
class Canvas;
class GameObject;
class RectTransform;
class Template;
class Transform;
} // namespace engine

namespace MarrowgateUtils {
class IQueueable;
}

class AvatarRewardStatsUI;
class ChooseRewardScreen;
class CoinsStoreScreen;
class RarityTag;
class RewardAvatarCloud;
class ScreenCanvas;
class StoreScreen;

// The one factory that puts interface widgets on the main UI canvas at run time, each kind from
// its own template into its own layer. It also keeps the screen lock (a stack of touch-blocking
// panels), the single purchase-in-progress overlay and the queue of full-screen pamphlets.
class AvatarSettings;

class UIWidgetMaker : public Singleton<UIWidgetMaker> {
public:
    // Where a widget lands among the factory's children; later children draw on top.
    enum class Order : int32_t {
        First = 0,
        PreScreenCanvas = 1,
        ScreenCanvas = 2,
        Last = 3,
        Dialogs = 4,
        Transition = 5
    };
    struct WidgetUI {
        const engine::Template* widget = nullptr;
        Order order = Order::First;
    };
    using GenericCallback = std::function<void()>;
    // What OnTimeOutError calls; `msg` says why ("timeout").
    using TimeOutError = std::function<void(std::string msg)>;

    static constexpr const char* NOT_ENOUGH = "NOT_ENOUGH_";

    float maxTimeOut = 10;
    static inline engine::Event<std::string> OnTimeOutError;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::RectTransform> screenCanvasParent;
    engine::Ref<engine::RectTransform> lastLastParent;
    engine::Ref<engine::RectTransform> dialogsParent;
    engine::Ref<engine::RectTransform> transitionParent;

    WidgetUI dialogScreen, chooseRewardScreen, lockingScreen, genieScreen, defendScreen,
        buildingScreen, gameOverScreen, vaseTag, rewardVaseInfo, floatingPriceTagCoins,
        floatingPriceTagBlackCoins, floatingPriceTagGems, floatingStackTag, cloudConflictScreen,
        fusionScreen, fadingLabel, currencyLabel, rarityLabel, downFadingLabel, killLabel,
        tutorialDefendUI, coinsStoreScreen, rewardCoinsLabel, avatarStatsUI, avatarRewardUI,
        unlockScreen, fuseFailedLabel, buttonOver, storedLabel, textTag, transitionScreen,
        coinsItems, gemsItems, zorblesScreen, specialOfferScreen, BuyloadingScreen;

    std::vector<engine::Ref<MarrowgateUtils::IQueueable>> queuedPamphlets;
    engine::Ref<engine::GameObject> buyLoadingDialog;
    engine::RoutineHandle timeOutRoutine;
    const engine::Template* storeScreen = nullptr;
    std::vector<engine::Ref<engine::GameObject>> lockingPanels;

    // Dialogs: each holds one screen lock until it has closed.
    void MakeDialog(const std::string& text, DialogScreen::Callback callback,
                    const std::string& okString, const std::string& cancelString, bool showGenie,
                    bool showBackground, bool transitionBackIfOk);
    void MakeNotEnoughCurrencyDialog(const std::string& currency);

    // The purchase-in-progress overlay. The arguments are those of a dialog; none is read.
    void MakeBuyLoadingDialog(const std::string& text, DialogScreen::Callback callback,
                              const std::string& okString, const std::string& cancelString,
                              bool showGenie, bool showBackground, bool transitionBackIfOk);
    void RemoveLoadingDialog();
    bool isLoadingDialogVisible() const;
    bool ischeckingTimeOut() const { return timeOutRoutine.IsRunning(); }

    // Panels of the game phases.
    engine::GameObject* MakeGenieScreen() { return InstantiateInUI(genieScreen, true); }
    engine::GameObject* MakeGameOverScreen() { return InstantiateInUI(gameOverScreen, true); }
    engine::GameObject* MakeDefendScreen() { return InstantiateInUI(defendScreen, true); }
    engine::GameObject* MakeBuildingScreen() { return InstantiateInUI(buildingScreen, true); }
    engine::GameObject* MakeFusionScreen() { return InstantiateInUI(fusionScreen, true); }
    engine::GameObject* MakeUnlockScreen() { return InstantiateInUI(unlockScreen, true); }
    engine::GameObject* MakeFuseFailedLabel() { return InstantiateInUI(fuseFailedLabel, true); }
    engine::GameObject* MakeTutorialDefendUI() { return InstantiateInUI(tutorialDefendUI, true); }
    engine::GameObject* MakeVaseTag() { return InstantiateInUI(vaseTag, true); }
    // Takes a screen lock that the conflict screen gives back when it is destroyed.
    engine::GameObject* MakeCloudConflictScreen();

    // Tags and labels over objects of the world.
    engine::GameObject* MakeTextTag(engine::Transform* target, const std::string& text);
    engine::GameObject* MakeFloatingPriceTagCoins(engine::Transform* target);
    engine::GameObject* MakeFloatingPriceTagBlackCoins(engine::Transform* target);
    engine::GameObject* MakeFloatingPriceTagGems(engine::Transform* target);
    engine::GameObject* MakeFloatingStackTag(engine::Transform* target);
    engine::GameObject* MakeKillLabel(engine::Transform* target);
    engine::GameObject* MakeFadingLabel(engine::Transform* target, bool down, bool targetInCanvas);
    engine::GameObject* MakeCurrencyLabel(engine::Transform* target);
    engine::GameObject* MakeStoredLabel(engine::Vector3 worldPosition);
    engine::GameObject* MakeRewardInfoLabel(engine::Transform* target);
    RarityTag* MakeRarityLabel(Avatar::AvatarRarity rarity, engine::Transform* target);
    // The stats panel of one avatar; `onClose` runs when it closes. Without a panel template
    // `onClose` runs on the next frame, as if the player had closed it at once.
    engine::GameObject* MakeFusedAvatarStats(AvatarSettings* settings, GenericCallback onClose,
                                             bool exitAnywhere);
    // The reward jar's question screen, already showing its question.
    ChooseRewardScreen* MakeChooseRewardScreen(const std::string& dialogText,
                                               GenericCallback yesPressed,
                                               GenericCallback noPressed);
    // The labels naming an avatar that comes out of a reward jar, following its cloud.
    AvatarRewardStatsUI* MakeRewardAvatarUI(AvatarSettings* avs, RewardAvatarCloud* cloud,
                                            engine::Color rarityColor);
    // The amount-and-title label, moved by `offset` from where it stands.
    engine::GameObject* MakeRewardLabel(engine::Vector3 offset, int32_t totalCoins,
                                        const std::string& title);
    // The button's scene object, with `callback` listening to its clicks.
    engine::GameObject* MakeOverButton(GenericCallback callback);

    // Sprays of bought coins or gems flying from a UI point to their counter; the seconds until
    // the last one lands, 0 when nothing flies.
    float MakeCoinsItems(int32_t amount, engine::Vector3 worldPosition);
    float MakeGemsItems(int32_t amount, engine::Vector3 worldPosition);

    // The gems store screen pushed on the stack, told what the player must own when it closes
    // and whom to tell; none when the stack does not take it.
    StoreScreen* MakeStoreScreen(double requiredCoins, double requiredGems,
                                 std::function<void(bool)> callback);
    // The coins-for-gems dialog, holding one screen lock until it has closed.
    CoinsStoreScreen* MakeCoinsStoreScreen(double requiredCoins, double maxGems,
                                           std::function<void(bool)> callback);

    // A full-screen panel over the screens, among the dialogs (the daily gift's claim screen).
    engine::GameObject* MakeFullScreen(const engine::Template& panel) {
        return InstantiateInUI({&panel, Order::Dialogs}, true);
    }

    // A screen of the stack, in the screen layer; none when the template has no screen.
    ScreenCanvas* MakeScreenCanvas(const engine::Template& screen);

    // The scene-change curtain: not under the factory, and it survives the next scene load.
    engine::GameObject* MakeTransition();

    // Pamphlets: the newest queued one shows, the others wait hidden.
    engine::GameObject* MakeZorblesScreen() { return MakePamphlet(zorblesScreen); }
    engine::GameObject* MakeSpecialOfferScreen() { return MakePamphlet(specialOfferScreen); }
    void StartQueue();
    void AddToQueue(MarrowgateUtils::IQueueable* pamphlet);
    void RemoveFromQueue(MarrowgateUtils::IQueueable* pamphlet);

    // Locks nest: the screen stays locked until every lock taken has been released.
    void LockScreen(bool locked);
    bool IsScreenLocked() const;

protected:
    void Awake() override;

private:
    engine::GameObject* InstantiateInUI(const WidgetUI& uiWidget, bool modifyScale);
    void SetOrder(const WidgetUI& uiWidget, engine::GameObject* widget);
    engine::GameObject* MakeFollower(const WidgetUI& uiWidget, engine::Transform* target);
    engine::GameObject* MakePamphlet(const WidgetUI& uiWidget);
    engine::GameObject* MakeLockPanel();
    float MakeCurrencyItems(const WidgetUI& uiWidget, int32_t amount, engine::Vector3 worldPosition,
                            bool coins);
    void HideLoadingDialog();
    engine::Routine TimeOut();
    engine::Routine RemoveWhenVisible();

    // Overlays closed by their time-out whose purchase has not answered yet.
    int32_t unansweredTimeOuts_ = 0;
};

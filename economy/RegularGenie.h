#pragma once

#include <string>
#include <vector>

#include "core/MultiHashSet.h"
#include "economy/Genie.h"

class GameState;
class UnlockAvatarCloud;

// The genie of the main menu, of a defeat and of the visits between phases: it runs stages and,
// on leaving, pays for what the coins jar gave and sends the game to defend.
class RegularGenie : public Genie {
public:
    static constexpr const char* CONTINUE_TIP = "CONTINUE_DIALOG";
    static constexpr const char* NEWGAME_TIP = "NEWGAME_DIALOG";
    static constexpr const char* NOT_ENOUGH_COINS = "NOT_ENOUGH_coins";
    static constexpr const char* SURE_TO_CONTINUE = "FEW_AVATARS_SURE_TO_CONTINUE";

    engine::Ref<UnlockAvatarCloud> unlockCloud;
    // Holds the CloudSlot the unlock cloud settles on.
    engine::Ref<engine::Transform> unlockCloudSlot;
    // Seconds the shortage bubble stays while the store is open.
    float storeDelay = 2;
    const engine::Template* unlockedAvatar = nullptr;
    bool unlockedAvatarIsNew = false;
    int32_t prizeStageIndex = -1;
    bool continueGenie = false;
    bool unlockedAvatarUsed = false;

    struct StageConditions {
        bool unlock = false;
        bool level = false;
        bool gameOver = false;
        bool continueGenie = false;
    };
    // What the visit holds, in its order, for these conditions.
    void SetupStages(const StageConditions& conditions);
    void SetupStages();

    bool IsVisible() const override;
    void Exit() override;
    void CheckoutAndExit() override;
    void OnVaseOpened(Vase* vase) override;
    void OnAvatarSwapped(Avatar* avatarIn, Avatar* avatarOut) override;
    bool IsConfigurationValid() const override;
    virtual void ShowDialog();

    void SetUnlockedAvatar(const engine::Template* avatarTemplate);
    void HideUnlock();
    void DoCheckoutAndExit();
    void CheckoutReturn(const MultiHashSet<std::string>& succeeded,
                        const MultiHashSet<std::string>& failed);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnStateChanged(GameState* previous, GameState* current);
    void Say(const char* key, float delay);
    bool stateSubscribed_ = false;
};

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "avatars/Avatar.h"
#include "engine/Component.h"
#include "engine/Ref.h"

class Tower;

// The player's progress outside avatars, jars and the store: the height the next game starts
// from, the score of this game, the best score and combo, the last scores for the median, the
// reward jar waiting in the main menu and the continue jar's price level. On the game manager's
// object; kept in one saved record.
class GamePlayStats : public engine::Component {
public:
    static constexpr int32_t SAVE_VERSION = 8;
    static constexpr const char* SAVE_KEY = "GAMEDATA";
    // Reward jars come in levels 0 to 3 (the store timers "reward0" to "reward3").
    static constexpr int32_t MAX_REWARD_LEVEL = 3;
    // The tallest saved tower (and so score) a record keeps. Up to it every floor is still its
    // own float world height, and the level ends laid above it stay far from the int limit.
    static constexpr int32_t MAX_SAVED_HEIGHT = 1 << 24;

    // The best score was passed since the last end of a run.
    static inline bool recordBeaten = false;
    static inline int32_t maxScoreMedianSamples = 10;
    static inline int32_t maxScoreMedian = 5000;

    struct Memento {
        static constexpr const char* RECORD_NAME = "Memento";
        int32_t maxCombo = 0;
        int32_t height = 0;
        int32_t score = 0;
        int32_t bestScore = 0;
        std::vector<int32_t> scoreMedianSamples;
        bool rewardAvailable = false;
        int32_t rewardLevel = 0;
        float coinsLevel = 0;
        bool playStarted = false;
        // Avatar ids.
        std::vector<int32_t> initialAvatars;

        template <class V>
        void Visit(V& v) {
            v("maxCombo", maxCombo);
            v("height", height);
            v("score", score);
            v("bestScore", bestScore);
            v("scoreMedianSamples", scoreMedianSamples);
            v("rewardAvailable", rewardAvailable);
            v("rewardLevel", rewardLevel);
            v("coinsLevel", coinsLevel);
            v("playStarted", playStarted);
            v("initialAvatars", initialAvatars);
        }
    };

    // The live component, searching the scene when none is known.
    static GamePlayStats* Instance();

    // Loads the stored record, or registers a fresh one when none of this version is stored.
    void Initialize();
    // Replaces the record by a fresh one.
    void ResetAll();
    // Median of the kept scores and this game's score, capped at maxScoreMedian.
    int32_t GetScoreMedian() const;

    int32_t MaxCombo() const { return memento_->maxCombo; }
    int32_t Score() const { return memento_->score; }
    int32_t BestScore() const { return memento_->bestScore; }
    // The saved height: where the next game starts.
    int32_t Height() const { return memento_->height; }
    void SetHeight(int32_t height) { memento_->height = height; }

    bool rewardAvailable() const { return memento_->rewardAvailable; }
    void SetRewardAvailable(bool value) { memento_->rewardAvailable = value; }
    int32_t rewardLevel() const { return memento_->rewardLevel; }
    void SetRewardLevel(int32_t value);
    float coinsLevel() const { return memento_->coinsLevel; }
    void SetCoinsLevel(float value) { memento_->coinsLevel = value; }
    std::vector<Avatar::AvatarId> initialAvatars() const;
    void SetInitialAvatars(const std::vector<Avatar::AvatarId>& avatars);

    const Memento& memento() const { return *memento_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void NewRecord();
    // Saved fields are brought back to values the game can use, with a warning each.
    void CheckRanges();
    // Drops the oldest scores past maxScoreMedianSamples, in one step.
    static void KeepLastScores(std::vector<int32_t>& samples);
    void HandleComboHit(int combo);
    void HandleTowerHeightChanged(Tower* tower);
    void HandleContinueOver();

    static inline engine::Ref<GamePlayStats> instance_;
    std::shared_ptr<Memento> memento_ = std::make_shared<Memento>();
};

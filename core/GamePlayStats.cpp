#include "core/GamePlayStats.h"

#include <algorithm>

#include "core/GameEventDispatcher.h"
#include "core/Tower.h"
#include "core/Utils.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "monetisation/Facebook.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/Services.h"

using MarrowgateUtils::Log;
using MarrowgateUtils::Services;

GamePlayStats* GamePlayStats::Instance() {
    if (instance_ == nullptr) instance_ = engine::FindObjectOfType<GamePlayStats>(false);
    return instance_.get();
}

void GamePlayStats::Initialize() {
    MarrowgateUtils::IPersistentStorage& storage = Services::GetInstance().GetPersistentStorage();
    if (storage.HasKey(SAVE_KEY) && storage.GetKeyVersion(SAVE_KEY) == SAVE_VERSION) {
        memento_ = storage.Load<Memento>(SAVE_KEY, false);
        CheckRanges();
    } else {
        // Another version is dropped, never converted: the next start is a new game.
        NewRecord();
    }
}

void GamePlayStats::ResetAll() { NewRecord(); }

void GamePlayStats::NewRecord() {
    memento_ = std::make_shared<Memento>();
    Services::GetInstance().GetPersistentStorage().Register(SAVE_KEY, memento_, SAVE_VERSION,
                                                            false);
}

void GamePlayStats::CheckRanges() {
    if (memento_->rewardLevel < 0 || memento_->rewardLevel > MAX_REWARD_LEVEL) {
        Log::w("Saved reward level {0} is out of range, using {1}", memento_->rewardLevel,
               std::clamp(memento_->rewardLevel, 0, MAX_REWARD_LEVEL));
        memento_->rewardLevel = std::clamp(memento_->rewardLevel, 0, MAX_REWARD_LEVEL);
    }
    std::vector<int32_t>& avatars = memento_->initialAvatars;
    auto unknown = [](int32_t id) {
        return id < 0 || id >= static_cast<int32_t>(Avatar::AvatarId::Lenght);
    };
    for (int32_t id : avatars) {
        if (unknown(id)) Log::w("Saved dealt avatar {0} is no avatar, dropped", id);
    }
    std::erase_if(avatars, unknown);
}

void GamePlayStats::SetRewardLevel(int32_t value) {
    if (value < 0 || value > MAX_REWARD_LEVEL) {
        Log::w("Reward level {0} is out of range", value);
        value = std::clamp(value, 0, MAX_REWARD_LEVEL);
    }
    memento_->rewardLevel = value;
}

std::vector<Avatar::AvatarId> GamePlayStats::initialAvatars() const {
    std::vector<Avatar::AvatarId> ids;
    for (int32_t id : memento_->initialAvatars) ids.push_back(static_cast<Avatar::AvatarId>(id));
    return ids;
}

void GamePlayStats::SetInitialAvatars(const std::vector<Avatar::AvatarId>& avatars) {
    memento_->initialAvatars.clear();
    for (Avatar::AvatarId id : avatars) memento_->initialAvatars.push_back(static_cast<int>(id));
}

int32_t GamePlayStats::GetScoreMedian() const {
    std::vector<int32_t> samples = memento_->scoreMedianSamples;
    samples.push_back(memento_->score);
    return std::min(Utils::Median(samples), maxScoreMedian);
}

void GamePlayStats::Start() {
    GameEventDispatcher::OnComboHit.Add(this, &GamePlayStats::HandleComboHit);
    GameEventDispatcher::OnTowerHeightChanged.Add(this, &GamePlayStats::HandleTowerHeightChanged);
    GameEventDispatcher::OnContinueOver.Add(this, &GamePlayStats::HandleContinueOver);
}

void GamePlayStats::OnDestroy() {
    GameEventDispatcher::OnComboHit.Remove(this, &GamePlayStats::HandleComboHit);
    GameEventDispatcher::OnTowerHeightChanged.Remove(this,
                                                     &GamePlayStats::HandleTowerHeightChanged);
    GameEventDispatcher::OnContinueOver.Remove(this, &GamePlayStats::HandleContinueOver);
    if (instance_.get() == this) instance_.Reset();
}

void GamePlayStats::HandleComboHit(int combo) {
    if (combo > memento_->maxCombo) memento_->maxCombo = combo;
}

void GamePlayStats::HandleTowerHeightChanged(Tower* tower) {
    if (tower == nullptr) return;
    // A new run keeps the last run's score until its first floor.
    if (tower->PartialHeight() > 0) memento_->score = tower->PartialHeight();
    if (memento_->bestScore < memento_->score) {
        memento_->bestScore = memento_->score;
        if (!recordBeaten) {
            recordBeaten = true;
            GameEventDispatcher::RecordBeaten();
        }
    }
    memento_->initialAvatars.clear();
    memento_->height = tower->Height();
}

void GamePlayStats::HandleContinueOver() {
    std::vector<int32_t>& samples = memento_->scoreMedianSamples;
    samples.push_back(memento_->score);
    while (!samples.empty() && static_cast<int32_t>(samples.size()) > maxScoreMedianSamples) {
        samples.erase(samples.begin());
    }
    memento_->score = 0;
    if (recordBeaten) {
        recordBeaten = false;
        if (MarrowgateUtils::IFacebook* facebook = Services::GetInstance().GetFacebook()) {
            facebook->SubmitScore(memento_->bestScore);
        }
    }
}

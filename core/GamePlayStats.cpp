/*
 * Keeps one saved record of the player's progress in step with the game. Initialize loads it and
 * brings its values into range, or starts a fresh one. After Start, the combo, tower and
 * end-of-run events change it: a growing tower sets the score and best score, and the end of a run
 * moves the score into the median samples and sets it back to 0. The static recordBeaten links the
 * last two handlers, so that a new best is announced once per run and submitted at its end.
 */
#include "core/GamePlayStats.h"

#include <algorithm>
#include <limits>

#include "core/GameEventDispatcher.h"
#include "core/Tower.h"
#include "core/Utils.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "monetisation/Facebook.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/SavedBounds.h"
#include "services/Services.h"

using MarrowgateUtils::Log;
using MarrowgateUtils::Services;

// Searches the scene only while no component is known, and gives null when the search finds none.
GamePlayStats* GamePlayStats::Instance() {
    if (instance_ == nullptr) instance_ = engine::FindObjectOfType<GamePlayStats>(false);
    return instance_.get();
}

void GamePlayStats::Initialize() {
    MarrowgateUtils::IPersistentStorage& storage = Services::GetInstance().GetPersistentStorage();
    // Both tests must pass: a record under the same key with a version other than SAVE_VERSION has
    // fields that this Memento may not match.
    if (storage.HasKey(SAVE_KEY) && storage.GetKeyVersion(SAVE_KEY) == SAVE_VERSION) {
        memento_ = storage.Load<Memento>(SAVE_KEY, false);
        // Comes straight after loading, so the other methods can use the values without checking
        // them again.
        CheckRanges();
    } else {
        // Another version is dropped, never converted: the next start is a new game.
        NewRecord();
    }
}

void GamePlayStats::ResetAll() { NewRecord(); }

void GamePlayStats::NewRecord() {
    // Storage is given the same shared pointer that memento_ holds. The earlier record is replaced
    // as a whole, so a reference taken from memento() must not be kept across a reset.
    memento_ = std::make_shared<Memento>();
    Services::GetInstance().GetPersistentStorage().Register(SAVE_KEY, memento_, SAVE_VERSION,
                                                            false);
}

void GamePlayStats::CheckRanges() {
    using MarrowgateUtils::BoundSaved;
    Memento& m = *memento_;
    m.height = BoundSaved("height", m.height, 0, MAX_SAVED_HEIGHT);
    m.score = BoundSaved("score", m.score, 0, MAX_SAVED_HEIGHT);
    m.bestScore = BoundSaved("best score", m.bestScore, 0, MAX_SAVED_HEIGHT);
    m.maxCombo = BoundSaved("best combo", m.maxCombo, 0, std::numeric_limits<int32_t>::max());
    // Only the last scores ever count towards the median.
    std::vector<int32_t>& samples = m.scoreMedianSamples;
    const size_t stored = samples.size();
    // Trimmed before the range check, so scores that are dropped anyway cause no warnings of their
    // own.
    KeepLastScores(samples);
    if (samples.size() != stored) {
        Log::w("Saved {0} scores for the median, keeping the last {1}", stored, samples.size());
    }
    for (int32_t& sample : samples)
        sample = BoundSaved("median score", sample, 0, MAX_SAVED_HEIGHT);
    m.rewardLevel = BoundSaved("reward level", m.rewardLevel, 0, MAX_REWARD_LEVEL);
    // A coins level that is no number, or below none, is a fresh record's 0.
    m.coinsLevel = MarrowgateUtils::BoundSavedFloat("coins level", m.coinsLevel, 0.0f, 0.0f);
    std::vector<int32_t>& avatars = m.initialAvatars;
    // Ids are valid from 0 up to, but not including, Lenght. A bad one is dropped, since forcing
    // it into range would turn it into a different avatar.
    auto unknown = [](int32_t id) {
        return id < 0 || id >= static_cast<int32_t>(Avatar::AvatarId::Lenght);
    };
    for (int32_t id : avatars) {
        if (unknown(id)) Log::w("Saved dealt avatar {0} is no avatar, dropped", id);
    }
    std::erase_if(avatars, unknown);
}

void GamePlayStats::KeepLastScores(std::vector<int32_t>& samples) {
    // The limit is a changeable static. Without the max, a negative value would become a huge
    // size_t and keep everything; with it, such a value keeps no scores, as 0 does.
    const auto keep = static_cast<size_t>(std::max(maxScoreMedianSamples, 0));
    if (samples.size() <= keep) return;
    // New scores are added at the back, so the oldest stand in front. With 12 samples and a limit
    // of 10, the first 2 go.
    samples.erase(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(keep));
}

void GamePlayStats::SetRewardLevel(int32_t value) {
    if (value < 0 || value > MAX_REWARD_LEVEL) {
        Log::w("Reward level {0} is out of range", value);
        // A level of 5 becomes 3 and -1 becomes 0, so the record cannot take a level without a
        // jar.
        value = std::clamp(value, 0, MAX_REWARD_LEVEL);
    }
    memento_->rewardLevel = value;
}

std::vector<Avatar::AvatarId> GamePlayStats::initialAvatars() const {
    std::vector<Avatar::AvatarId> ids;
    // The cast is unchecked: it counts on CheckRanges for loaded ids and on SetInitialAvatars for
    // those set since.
    for (int32_t id : memento_->initialAvatars) ids.push_back(static_cast<Avatar::AvatarId>(id));
    return ids;
}

void GamePlayStats::SetInitialAvatars(const std::vector<Avatar::AvatarId>& avatars) {
    memento_->initialAvatars.clear();
    for (Avatar::AvatarId id : avatars) memento_->initialAvatars.push_back(static_cast<int>(id));
}

int32_t GamePlayStats::GetScoreMedian() const {
    // Works on a copy, so asking for the median does not add the running score to the record. That
    // score also means the list is not empty. Kept scores of 3 and 9 with a score of 5 give 5.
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
    // Another component may be the known one by now, and its reference must stay.
    if (instance_.get() == this) instance_.Reset();
}

void GamePlayStats::HandleComboHit(int combo) {
    if (combo > memento_->maxCombo) memento_->maxCombo = combo;
}

void GamePlayStats::HandleTowerHeightChanged(Tower* tower) {
    if (tower == nullptr) return;
    // A new run keeps the last run's score until its first floor.
    if (tower->PartialHeight() > 0) memento_->score = tower->PartialHeight();
    // Equalling the best is no record. With a best of 20, reaching 21 raises it and announces the
    // record, and reaching 22 in the same run raises it without a second announcement.
    if (memento_->bestScore < memento_->score) {
        memento_->bestScore = memento_->score;
        if (!recordBeaten) {
            // Set before the event, so a listener that reads the flag already finds it true.
            recordBeaten = true;
            GameEventDispatcher::RecordBeaten();
        }
    }
    // Every height change empties the dealt avatars, so a set stored by SetInitialAvatars lasts
    // only until the tower next changes.
    memento_->initialAvatars.clear();
    memento_->height = tower->Height();
}

void GamePlayStats::HandleContinueOver() {
    std::vector<int32_t>& samples = memento_->scoreMedianSamples;
    // The score must be stored before it is set to 0 below. Trimming after the push keeps the
    // newest score and drops the oldest when the list is full.
    samples.push_back(memento_->score);
    KeepLastScores(samples);
    memento_->score = 0;
    if (recordBeaten) {
        // Cleared even when there is no Facebook service, so the next run can announce a record of
        // its own.
        recordBeaten = false;
        if (MarrowgateUtils::IFacebook* facebook = Services::GetInstance().GetFacebook()) {
            facebook->SubmitScore(memento_->bestScore);
        }
    }
}

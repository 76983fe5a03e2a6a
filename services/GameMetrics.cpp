/*
 * Keeps the player's profile: play time, money spent, best level and score, and named values. The
 * saved state sits in one Memento that is handed to storage under SAVE_KEY; analytics reports
 * change it and the getters read it. Loading or resetting puts another Memento in its place, so
 * references to the old one must not be kept across those calls. Asking for the best level or
 * score first raises the record to the game's own best. The storage, Facebook, game services and
 * store pointers may be null, and the calls that need them are then left out.
 */
#include "services/GameMetrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/Format.h"
#include "monetisation/Facebook.h"
#include "monetisation/Store.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/SavedBounds.h"

namespace MarrowgateUtils {

// --- Play time ---

int32_t GameMetrics::Timer::SecondsFromStart() const {
    const double seconds = std::trunc(Elapsed().count());
    // A clock set back before the start reads as no time; decades of play as the most a count
    // of seconds holds.
    if (!(seconds > 0)) return 0;
    // Tested before the cast, because converting a double that does not fit an int32_t is
    // undefined.
    if (seconds >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(seconds);
}

void GameMetrics::Timer::SetSecondsFromStart(int64_t seconds) {
    // No more than SecondsFromStart gives: a longer span would overflow the clock's nanoseconds.
    const int64_t most = std::numeric_limits<int32_t>::max();
    // Moves the start back instead of storing a count: with 90 seconds the start is 90 seconds
    // ago, and SecondsFromStart gives 90 at once and goes on from there. A negative span starts
    // the timer now.
    startTime_ = TimeKeeper::Now() - std::chrono::seconds(std::clamp<int64_t>(seconds, 0, most));
}

void GameMetrics::Timer::WriteXml(pugi::xml_node node) const {
    node.text().set(static_cast<long long>(SecondsFromStart()));
}

bool GameMetrics::Timer::ReadXml(pugi::xml_node node) {
    int64_t seconds = 0;
    // When the text cannot be read the timer keeps the start it had.
    if (!xml::ReadText(node, seconds)) return false;
    SetSecondsFromStart(
        BoundSaved("play time", seconds, int64_t{0}, int64_t{std::numeric_limits<int32_t>::max()}));
    return true;
}

// --- Record ---

GameMetrics::GameMetrics(IPersistentStorage* storage, IFacebook* facebook,
                         IGameServices* gameServices, Store* store)
    : storage_(storage), facebook_(facebook), gameServices_(gameServices), store_(store) {
    // Gives memento_ a record from the outset, since the other methods use it without a null test.
    RegisterFresh();
}

// Makes a new record instead of clearing the old one, then registers that same object so storage
// is given the one the metrics go on changing.
void GameMetrics::RegisterFresh() {
    memento_ = std::make_shared<Memento>();
    if (storage_ != nullptr) storage_->Register(SAVE_KEY, memento_, SAVE_VERSION, false);
}

void GameMetrics::LoadStateFromStorage() {
    // The version must match exactly: with SAVE_VERSION at 8, a record saved as 7 is not converted
    // but replaced by a fresh one.
    if (storage_ != nullptr && storage_->HasKey(SAVE_KEY) &&
        storage_->GetKeyVersion(SAVE_KEY) == SAVE_VERSION) {
        memento_ = storage_->Load<Memento>(SAVE_KEY, false);
        CheckRanges(*memento_);
        // Copied at load so that IsFirstPlay keeps its answer for the session, even after
        // LevelStarted clears the flag in the record.
        firstPlay_ = memento_->firstPlay;
    } else {
        RegisterFresh();
    }
}

// Covers the plain numbers of a loaded record. Play time is bounded by its own ReadXml, and the
// dictionaries' values are not checked here.
void GameMetrics::CheckRanges(Memento& m) {
    const int32_t most = std::numeric_limits<int32_t>::max();
    m.totalSpent = BoundSavedFloat("total spent", m.totalSpent, 0.0, 0.0);
    m.lastTutorialLevel = BoundSaved("last tutorial level", m.lastTutorialLevel, 0, most);
    m.maxLevelReached = BoundSaved("best level", m.maxLevelReached, 0, most);
    m.maxScoreAchieved = BoundSaved("best score", m.maxScoreAchieved, 0, most);
    m.featuresBought = BoundSaved("features bought", m.featuresBought, 0, MAX_SAVED_COUNT);
    // -1 stands for a count never asked for.
    m.facebookFriends = BoundSaved("friend count", m.facebookFriends, -1, most);
}

void GameMetrics::ResetAll() { RegisterFresh(); }

void GameMetrics::SetFacebookFriends(int32_t count) { memento_->facebookFriends = count; }

// --- Best level and score ---

void GameMetrics::FollowPlayerBest() {
    if (!playerBest_) return;
    const PlayerBest best = playerBest_();
    // Score and level are compared separately and can only go up, so a lower value from the game
    // leaves the record alone.
    if (best.score > memento_->maxScoreAchieved) memento_->maxScoreAchieved = best.score;
    if (best.level > memento_->maxLevelReached) {
        memento_->maxLevelReached = best.level;
        // A level taken from the game's own best counts as a normal one, which drops the "Tuto"
        // prefix.
        memento_->maxLevelIsTutorial = false;
    }
}

std::string GameMetrics::GetMaxLevelReached() {
    FollowPlayerBest();
    return engine::Format("{0}{1:D5}", memento_->maxLevelIsTutorial ? "Tuto" : "",
                          memento_->maxLevelReached);
}

int32_t GameMetrics::GetMaxScoreAchieved() {
    FollowPlayerBest();
    return memento_->maxScoreAchieved;
}

// --- Other services ---

bool GameMetrics::AreNotificationsActive() {
    return store_ != nullptr && store_->IsNotificationsEnabled();
}

bool GameMetrics::IsFacebookLogin() { return facebook_ != nullptr && facebook_->IsLoggedIn(); }

int32_t GameMetrics::GetIntVariable(const std::string& id) {
    // Uses find because operator[] would add an entry to the saved dictionary just for asking.
    auto it = memento_->intDicc.find(id);
    return it != memento_->intDicc.end() ? it->second : 0;
}

std::optional<std::string> GameMetrics::GetStringVariable(const std::string& id) {
    auto it = memento_->stringDicc.find(id);
    if (it == memento_->stringDicc.end()) return std::nullopt;
    return it->second;
}

// --- Analytics reports ---

void GameMetrics::RegisterPurchase(ProductListing listing, const std::string&, const std::string&,
                                   const std::string&, const std::string&, const std::string&,
                                   const std::string&) {
    if (!enabled_) return;
    Memento& m = *memento_;
    m.totalSpent += listing.referencePrice;
    // Tested from the highest threshold down, on the total with this purchase included. With the
    // defaults 25, 5 and 1, spending 3 and then 4 makes 7, which is a Dolphin. A total above zero
    // but under the lowest threshold is a Monkey, and at zero the profile stays as it was.
    // Thresholds changed later take effect at the next purchase.
    if (m.totalSpent >= spenderWhaleMin_) {
        m.spenderProfile = "Whale";
    } else if (m.totalSpent >= spenderDolphinMin_) {
        m.spenderProfile = "Dolphin";
    } else if (m.totalSpent >= spenderBearMin_) {
        m.spenderProfile = "Bear";
    } else if (m.totalSpent > 0) {
        m.spenderProfile = "Monkey";
    }
}

void GameMetrics::SinkVirtualResource(const std::string&, float, const std::string& itemType,
                                      const std::string&) {
    if (itemType == "feature") ++memento_->featuresBought;
}

void GameMetrics::LevelStarted(int32_t) { memento_->firstPlay = false; }

void GameMetrics::LevelAchieved(int32_t level, int32_t score, bool isTutorial) {
    // While collection is disabled the result is neither recorded nor submitted.
    if (!enabled_) return;
    Memento& m = *memento_;
    if (m.maxLevelReached < level) {
        if (isTutorial) {
            m.lastTutorialLevel = level;
            m.maxLevelIsTutorial = true;
            m.maxLevelReached = level;
        } else {
            m.maxLevelIsTutorial = false;
            m.maxLevelReached = level - m.lastTutorialLevel;
        }
    }
    if (m.maxScoreAchieved < score) m.maxScoreAchieved = score;
    // Read after this score is recorded, and through the getter so the game's own best counts too.
    // The services receive the best and not this result: a score of 300 against a record of 500
    // submits 500.
    const int32_t best = GetMaxScoreAchieved();
    if (facebook_ != nullptr) facebook_->SubmitScore(best);
    if (gameServices_ != nullptr) gameServices_->SubmitScore(best);
}

// --- Remote values ---

bool GameMetrics::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                        const std::string& value) {
    // False means the path names no threshold. True means the name was recognised, even if its
    // value was then refused.
    if (idx >= path.size()) return false;
    const std::string& name = path[idx];
    double* threshold = name == "spender_whale_min"     ? &spenderWhaleMin_
                        : name == "spender_dolphin_min" ? &spenderDolphinMin_
                        : name == "spender_bear_min"    ? &spenderBearMin_
                                                        : nullptr;
    if (threshold == nullptr) return false;
    // With exceptions turned off, malformed text gives a discarded value. That is not a number, so
    // it becomes NaN below and is refused along with the rest.
    const nlohmann::json v = nlohmann::json::parse(value, nullptr, false);
    // A whole number is as good a sum of money as a decimal one.
    const double amount =
        v.is_number() ? v.get<double>() : std::numeric_limits<double>::quiet_NaN();
    // Refuses "abc" and "-3" alike, leaving the previous threshold in force. Zero is accepted.
    if (!std::isfinite(amount) || amount < 0) {
        Log::e("Remote value {0} for {1} is not an amount of money", value, name);
        return true;
    }
    *threshold = amount;
    return true;
}

} // namespace MarrowgateUtils

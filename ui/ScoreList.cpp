/*
 * Fills a fixed set of row components from a vector kept in descending score order. Start launches
 * a routine that waits for the services, makes the rows, adds the player's own entry and draws.
 * Later changes go through Add, which raises updateList, and the next Update that finds rows
 * redraws once however many entries came in. A row keeps its own copy of the entry it shows and
 * checks that copy's picture each frame.
 */
#include "ui/ScoreList.h"

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/UIGraphics.h"
#include "services/GameMetrics.h"
#include "services/I18NSupport.h"
#include "services/Log.h"
#include "services/Services.h"

using MarrowgateUtils::Log;
using MarrowgateUtils::PlayerScore;
using MarrowgateUtils::Services;

// --- ScoreListItem ---

void ScoreListItem::SetData(const std::optional<PlayerScore>& value) {
    // Stored before anything is drawn, because CheckActive below and the per-frame Update read
    // score_. An empty value writes no text and only switches the row over to Empty.
    score_ = value;
    if (value) {
        if (nameText) nameText->SetText(value->name);
        if (scoreText) scoreText->SetText(std::to_string(value->score));
        if (imageSelf) imageSelf->SetEnabled(value->self);
        if (imageFirst) imageFirst->SetEnabled(value->rank == 1);
        // Hidden until Update finds a picture for the new entry, so a reused row does not show the
        // previous player's photo.
        if (playerPhoto) playerPhoto->SetEnabled(false);
        photoShown_ = false;
        const float scale = value->self ? selfScale : 1.0f;
        if (transfToScale) transfToScale->SetLocalScale({scale, scale, scale});
    }
    CheckActive();
}

// UpdateList calls this after SetData, so the row's place decides imageFirst in the end. The own
// entry carries rank 1 from AddSelfScore, yet in the fifth row SetRank(5) switches the image off
// again. The object's name is padded to two digits, as in "05".
void ScoreListItem::SetRank(int rank) {
    if (imageFirst) imageFirst->SetEnabled(rank == 1);
    if (rankText) rankText->SetText(std::to_string(rank));
    if (rankEmpty) rankEmpty->SetText(std::to_string(rank));
    gameObject()->SetName((rank < 10 ? "0" : "") + std::to_string(rank));
}

void ScoreListItem::CheckActive() {
    if (Full) Full->SetActive(score_.has_value());
    if (Empty) Empty->SetActive(!score_.has_value());
}

// Leaves score_ alone, so the row keeps its Full or Empty look until the next SetData; Clear
// requests that redraw through updateList.
void ScoreListItem::Reset() {
    for (engine::Text* t : {nameText.get(), rankText.get(), scoreText.get()})
        if (t != nullptr) t->SetText("");
    if (imageSelf) imageSelf->SetEnabled(false);
    if (imageFirst) imageFirst->SetEnabled(false);
    if (transfToScale) transfToScale->SetLocalScale({1, 1, 1});
}

void ScoreListItem::Update() {
    if (!playerPhoto) return;
    const bool has = score_ && score_->picture;
    if (playerPhoto->enabled() && !has) {
        playerPhoto->SetEnabled(false);
    } else if (has && (!playerPhoto->enabled() || playerPhoto->sprite() != *score_->picture)) {
        // The picture fills in after the row is shown.
        playerPhoto->SetEnabled(true);
        playerPhoto->SetSprite(*score_->picture);
    }
}

// --- ScoreList ---

void ScoreList::Start() { StartRoutine(MakeRows()); }

engine::Routine ScoreList::MakeRows() {
    engine::RoutineHandle wait = Services::WaitForInit();
    if (!wait.IsRunning()) co_return;
    co_await wait;
    // Without a template AddSelfScore is not reached either, and entries given to Add just collect
    // in allScoresList.
    if (rowTemplate == nullptr) co_return;
    MarrowgateUtils::II18NSupport* i18n = Services::GetInstance().GetI18NSupport();
    for (auto& item : scoreItems) {
        engine::GameObject* row =
            rowTemplate->Instantiate(listParent ? listParent.get() : transform());
        if (i18n != nullptr) i18n->LocalizeGameObject(row);
        row->transform()->SetLocalPosition({0, 0, 0});
        row->transform()->SetLocalScale({1, 1, 1});
        item = row->GetComponent<ScoreListItem>();
    }
    // Has to follow the wait above, since the own entry reads localisation and metrics from the
    // services. Add also leaves updateList set, so the next Update draws once more.
    AddSelfScore();
    UpdateList();
}

void ScoreList::Update() {
    // The flag stays raised while there are no rows, so entries added early are drawn as soon as
    // rows exist.
    if (!updateList || !HasRows()) return;
    updateList = false;
    UpdateList();
}

// Can be called again: AddOrReplace finds the own entry by its self flag, so a repeat only moves
// it when the best score has grown. Without metrics the score is 0.
void ScoreList::AddSelfScore() {
    PlayerScore self;
    self.rank = 1;
    MarrowgateUtils::II18NSupport* i18n = Services::GetInstance().GetI18NSupport();
    self.name = i18n != nullptr ? i18n->LocalizeString(YOU) : YOU;
    MarrowgateUtils::IGameMetrics* metrics = Services::GetInstance().GetGameMetrics();
    self.score = metrics != nullptr ? metrics->GetMaxScoreAchieved() : 0;
    self.self = true;
    Add(self);
}

void ScoreList::Add(const PlayerScore& score) {
    if (AddOrReplace(score)) updateList = true;
}

void ScoreList::AddRange(const std::vector<PlayerScore>& scores) {
    for (const PlayerScore& s : scores) Add(s);
}

// Drops the player's own entry too, unlike ClearFriends; AddSelfScore puts it back.
void ScoreList::Clear() {
    allScoresList.clear();
    for (auto& item : scoreItems)
        if (item) item->Reset();
    updateList = true;
}

void ScoreList::ClearFriends() {
    std::erase_if(allScoresList, [](const PlayerScore& s) { return !s.self; });
    updateList = true;
}

// Returns true when the order changed. With 120 kept, an incoming 100 returns false, while 150
// takes the old entry out and inserts the new one at its place. Entries of others with an empty id
// match nothing and are added separately.
bool ScoreList::AddOrReplace(const PlayerScore& score) {
    Log::d("Adding score {0} from {1}", score.score, score.name);
    // The same player is the own entry on both sides, or the same social-network id: names are
    // for show and two friends may share one.
    for (size_t p = 0; p < allScoresList.size(); ++p) {
        PlayerScore& existing = allScoresList[p];
        const bool same =
            (existing.self && score.self) ||
            (!existing.self && !score.self && !score.id.empty() && existing.id == score.id);
        if (!same) continue;
        Log::d("Found score {0} from {1}", score.score, score.name);
        const int32_t kept = existing.score;
        existing.name = score.name;
        if (score.picture) existing.picture = score.picture;
        if (kept >= score.score) return false;
        allScoresList.erase(allScoresList.begin() + static_cast<std::ptrdiff_t>(p));
        SortedInsert(score);
        return true;
    }
    SortedInsert(score);
    return true;
}

// Goes past equal scores, so on a tie the earlier entry stays ahead: 200 put into 300, 200, 100
// lands at index 2.
void ScoreList::SortedInsert(const PlayerScore& score) {
    Log::d("Inserting score {0} from {1}", score.score, score.name);
    auto at = allScoresList.begin();
    while (at != allScoresList.end() && at->score >= score.score) ++at;
    allScoresList.insert(at, score);
}

void ScoreList::UpdateList() {
    bool selfShown = false;
    for (size_t i = 0; i < scoreItems.size(); ++i) {
        ScoreListItem* row = scoreItems[i].get();
        if (row == nullptr) continue;
        if (i < allScoresList.size()) {
            const PlayerScore* shown = &allScoresList[i];
            // The last row is given to the player when no row above showed the own entry. With
            // five rows and the own entry at index 7, rows 0 to 3 show the first four and row 4
            // shows the player, under rank 5.
            if (i == scoreItems.size() - 1 && !selfShown) {
                for (const PlayerScore& s : allScoresList) {
                    if (s.self) {
                        shown = &s;
                        break;
                    }
                }
            }
            selfShown = selfShown || shown->self;
            row->SetData(*shown);
        } else {
            // Rows past the end of the list turn empty but still get a rank below, which rankEmpty
            // displays.
            row->SetData(std::nullopt);
        }
        row->SetRank(static_cast<int>(i) + 1);
    }
}

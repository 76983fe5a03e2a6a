/*
 * Builds scroll slots from the score rows and keeps the list resting on the player's own row.
 * Initialize starts a routine that waits for rows, fills the slots, scrolls and then lets Update
 * follow later moves of that row.
 */
#include "ui/LeaderboardScroll.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "ui/ScoreList.h"

void LeaderboardScroll::Initialize() { StartRoutine(WaitForRows()); }

engine::Routine LeaderboardScroll::WaitForRows() {
    ScoreList* list = GetComponent<ScoreList>();
    // The list is looked up again each frame, so it may be added after this component.
    while (list == nullptr || !list->HasRows()) {
        co_await engine::NextFrame{};
        list = GetComponent<ScoreList>();
    }
    const auto& rows = list->GetScoreList();
    const int count = static_cast<int>(rows.size());
    slots.clear();
    selfPosition = -1;
    for (int i = 0; i < count; ++i) {
        // With five rows and invertedList set, slot 0 takes row 4 and slot 4 takes row 0.
        ScoreListItem* row = rows[static_cast<size_t>(invertedList ? count - 1 - i : i)].get();
        // A missing row still gets an empty slot, so slot numbers keep matching row positions.
        slots.emplace_back(row != nullptr ? row->GetComponent<ScrollListSlot>() : nullptr);
    }
    selfPosition = SelfSlot();
    if (selfPosition >= 0) ScrollTo(selfPosition, 0.5f);
    VerticalScrollList::Initialize();
    ready_ = true;
}

int LeaderboardScroll::SelfSlot() const {
    int self = -1;
    for (size_t i = 0; i < slots.size(); ++i) {
        const ScoreListItem* row = slots[i] ? slots[i]->GetComponent<ScoreListItem>() : nullptr;
        // With several own rows, the last one wins.
        if (row != nullptr && row->playableScore() && row->playableScore()->self)
            self = static_cast<int>(i);
    }
    return self;
}

void LeaderboardScroll::Update() {
    VerticalScrollList::Update();
    // Waits for a running scroll to end before following the row.
    if (!ready_ || scrolling()) return;
    const int self = SelfSlot();
    if (self < 0 || self == selfPosition) return;
    selfPosition = self;
    ScrollTo(selfPosition, 0.5f);
}

void LeaderboardScroll::OnShowInfo(ScrollListSlot* slot) {
    ScoreListItem* item = slot != nullptr ? slot->GetComponent<ScoreListItem>() : nullptr;
    const bool has = item != nullptr && item->playableScore();
    for (auto [label, text] :
         {std::pair{userNameLabel.get(), has ? item->playableScore()->name : std::string()},
          std::pair{towerHeightLabel.get(),
                    has ? std::to_string(item->playableScore()->score) : std::string()}}) {
        // Either label may be absent; the other is still filled.
        if (label == nullptr) continue;
        label->SetText(text);
        if (auto* group = label->GetComponentInParent<engine::CanvasGroup>())
            group->SetAlpha(text.empty() ? 0.0f : 1.0f);
    }
}

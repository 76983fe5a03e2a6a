#pragma once

#include "engine/Ref.h"
#include "ui/VerticalScrollList.h"

namespace engine {
class Text;
}

// The friends' rows as a flickable list that comes to rest on the player's own row.
class LeaderboardScroll final : public VerticalScrollList {
public:
    bool invertedList = false;
    engine::Ref<engine::Text> userNameLabel;
    engine::Ref<engine::Text> towerHeightLabel;
    int selfPosition = -1;

    void Initialize() override;
    void OnShowInfo(ScrollListSlot* slot) override;

protected:
    // Rows that arrive later can move the player's own: the list comes to rest on it again.
    void Update() override;

private:
    engine::Routine WaitForRows();
    int SelfSlot() const;
    bool ready_ = false;
};

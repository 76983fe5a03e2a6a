/*
 * Declares a row component that displays one optional score entry, and the list component that
 * keeps the entries and hands them to its rows. Callers change the list through the add and clear
 * methods; the redraw follows in Update once rows exist.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/PlatformMessages.h"

namespace engine {
class GameObject;
class Image;
class RawImage;
class Template;
class Text;
class Transform;
} // namespace engine

// One row of the friends' list.
class ScoreListItem final : public engine::Component {
public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> rankText;
    engine::Ref<engine::Text> rankEmpty;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Image> imageSelf;
    engine::Ref<engine::Image> imageFirst;
    engine::Ref<engine::Image> playerPhoto;
    // CheckActive keeps one of these two active, Full with an entry and Empty without.
    engine::Ref<engine::GameObject> Empty;
    engine::Ref<engine::GameObject> Full;
    // Scale of the player's own row; at 1 it is as large as the others.
    float selfScale = 1;
    engine::Ref<engine::Transform> transfToScale;

    const std::optional<MarrowgateUtils::PlayerScore>& playableScore() const { return score_; }
    void SetData(const std::optional<MarrowgateUtils::PlayerScore>& value);
    void SetRank(int rank);
    void Reset();
    void CheckActive();

protected:
    // Row content may already be set by the time this runs; CheckActive reads score_, so either
    // order gives the right look.
    void Start() override { CheckActive(); }
    void Update() override;

private:
    std::optional<MarrowgateUtils::PlayerScore> score_;
    bool photoShown_ = false;
};

// The five rows of friends' best heights, best first, the player's own always among them.
class ScoreList final : public engine::Component {
public:
    static constexpr int SCORE_LIST_LENGHT = 5;
    static constexpr const char* YOU = "YOU";

    const engine::Template* rowTemplate = nullptr;
    engine::Ref<engine::Transform> listParent;
    // Filled by MakeRows; UpdateList and Clear skip a null slot.
    std::array<engine::Ref<ScoreListItem>, SCORE_LIST_LENGHT> scoreItems;
    // Must stay in descending score order, because UpdateList takes index 0 as first place. It may
    // hold more entries than there are rows.
    std::vector<MarrowgateUtils::PlayerScore> allScoresList;
    // Asks Update for one redraw.
    bool updateList = false;

    void Add(const MarrowgateUtils::PlayerScore& score);
    void AddRange(const std::vector<MarrowgateUtils::PlayerScore>& scores);
    void Clear();
    // Every entry but the player's own goes.
    void ClearFriends();
    const std::array<engine::Ref<ScoreListItem>, SCORE_LIST_LENGHT>& GetScoreList() const {
        return scoreItems;
    }
    void AddSelfScore();
    void UpdateList();
    // Testing the first slot is enough, since MakeRows fills the array in a loop that does not
    // suspend.
    bool HasRows() const { return static_cast<bool>(scoreItems[0]); }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine MakeRows();
    bool AddOrReplace(const MarrowgateUtils::PlayerScore& score);
    void SortedInsert(const MarrowgateUtils::PlayerScore& score);
};

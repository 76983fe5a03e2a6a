#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/PlatformMessages.h"

namespace engine {
class Animator;
class CanvasGroup;
class Image;
class RectTransform;
class Template;
class Text;
} // namespace engine
namespace MarrowgateUtils {
class IFacebook;
}
class GameState;
class Tower;

// One friend's marker beside the tower: their place and picture, at the height of their best.
class RankingHUDElement final : public engine::Component {
public:
    engine::Ref<engine::Text> rankText;
    engine::Ref<engine::Image> picture;
    std::optional<MarrowgateUtils::PlayerScore> score;
    engine::Ref<engine::CanvasGroup> cg;
    engine::Ref<Tower> tower;

    void UpdateScoreData();
    // Markers without a score ignore it.
    void Show(bool value, bool instant);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine Fade(float target);
    engine::RoutineHandle fade_;
};

// The trophy and passed score shown when the tower passes a friend; the build phase waits for
// it to finish.
class RankingHUDPrize final : public engine::Component {
public:
    static constexpr const char* GIVE_PRIZE = "GivePrize";
    engine::Ref<engine::Image> trophyImage;
    engine::Ref<engine::Text> passedScoreText;
    std::vector<engine::Color> trophySprites;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::CanvasGroup> cg;

    void GivePrize(int32_t rank, int32_t score);
    bool IsDisplaying() const;

protected:
    void Awake() override;
    void Update() override;
};

// Markers for the friends' best towers on the social network's board, and a prize when the
// tower passes one.
class RankingHUD final : public engine::Component {
public:
    static constexpr int N = 5;
    static constexpr const char* LeaderboardId = "leaderboard.facebook";

    engine::Ref<RankingHUDPrize> prize;
    const engine::Template* elementPrefab = nullptr;
    bool facebookLoginOnStartup = false;
    MarrowgateUtils::IFacebook* facebook = nullptr;
    std::vector<MarrowgateUtils::PlayerScore> scores;
    bool haveScores = false;
    std::vector<engine::Ref<RankingHUDElement>> elements;
    int32_t rank = 0;
    engine::Ref<Tower> tower;

    // 1 + the entries at or above `height`: a friend at exactly the height is still ahead.
    static int32_t PlaceAt(const std::vector<MarrowgateUtils::PlayerScore>& sorted, int32_t height);
    // The index of the entry just passed on reaching `place`: the highest below the tower,
    // kept within the list.
    static size_t PassedIndex(size_t count, int32_t place);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Setup();
    void OnFacebookAccountUpdate();
    void OnLeaderboardScores(const std::string& leaderboard,
                             const std::vector<MarrowgateUtils::PlayerScore>& list);
    void OnTowerHeightChanged(Tower* changed);
    void OnStateChanged(GameState* prevState, GameState* currState);
    void UpdateElements();
    bool LoggedIn() const;
    bool subscribed_ = false;
};

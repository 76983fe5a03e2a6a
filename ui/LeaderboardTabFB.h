#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/PlatformMessages.h"

namespace engine {
class GameObject;
}
class ScoreList;

// The friends' tab: asks for the friends' scores whenever the account changes while logged in,
// and fills the score list with them.
class LeaderboardTabFB final : public engine::Component {
public:
    static constexpr const char* LEADERBOARD_ID = "leaderboard.facebook";
    engine::Ref<ScoreList> scoreList;
    engine::Ref<engine::GameObject> loading;

    void OnFacebookAccountUpdate();
    void OnLeaderboardScores(const std::string& leaderboard,
                             const std::vector<MarrowgateUtils::PlayerScore>& scores);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine WaitForServices();
};

/*
 * Requests the friends' scores when the account is logged in and passes the answer to the score
 * list. Requests and answers are separate: OnFacebookAccountUpdate asks, and OnLeaderboardScores
 * receives the rows later through an event. The loading object is shown in between.
 */
#include "ui/LeaderboardTabFB.h"

#include "engine/GameObject.h"
#include "engine/Trace.h"
#include "monetisation/Facebook.h"
#include "services/Log.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "ui/ScoreList.h"

using MarrowgateUtils::Log;
using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::Services;

void LeaderboardTabFB::Start() {
    // Both handlers are in place before the routine starts, so nothing raised while it waits is
    // lost.
    PlatformServices::OnFacebookAccountUpdate.Add(this, &LeaderboardTabFB::OnFacebookAccountUpdate);
    PlatformServices::OnLeaderboardScores.Add(this, &LeaderboardTabFB::OnLeaderboardScores);
    StartRoutine(WaitForServices());
}

void LeaderboardTabFB::OnDestroy() {
    // Undoes Start's subscriptions, so the events do not call a destroyed component.
    PlatformServices::OnFacebookAccountUpdate.Remove(this,
                                                     &LeaderboardTabFB::OnFacebookAccountUpdate);
    PlatformServices::OnLeaderboardScores.Remove(this, &LeaderboardTabFB::OnLeaderboardScores);
}

engine::Routine LeaderboardTabFB::WaitForServices() {
    engine::RoutineHandle wait = Services::WaitForInit();
    if (!wait.IsRunning()) co_return;
    co_await wait;
    OnFacebookAccountUpdate();
}

void LeaderboardTabFB::OnFacebookAccountUpdate() {
    MarrowgateUtils::IFacebook* facebook = Services::GetInstance().GetFacebook();
    // A missing service counts as logged out.
    const bool loggedIn = facebook != nullptr && facebook->IsLoggedIn();
    // Also hides the object on logout, when no answer will come to do it.
    if (loading) loading->SetActive(loggedIn);
    if (!loggedIn) {
        // A logged-out player sees only their own row.
        if (scoreList) scoreList->ClearFriends();
        return;
    }
    Log::d("Getting Leaderboard Scores");
    facebook->GetLeaderboardScores(5);
}

void LeaderboardTabFB::OnLeaderboardScores(
    const std::string& leaderboard, const std::vector<MarrowgateUtils::PlayerScore>& scores) {
    // The game services answer on the same event; only the friends' board belongs here.
    if (leaderboard != LEADERBOARD_ID) return;
    Log::d("Leaderboard Scores gotten, scoreList with lenght {0}", scores.size());
    engine::Trace::Emit("LeaderboardRows", {{"count", scores.size()}});
    // Placed after the board check, so an answer for another board leaves the loading object
    // showing.
    if (loading) loading->SetActive(false);
    if (scoreList) scoreList->AddRange(scores);
}

/*
 * Shows friends' leaderboard scores as markers beside the tower and starts a prize when the tower
 * climbs past an entry. Once Setup has subscribed, incoming scores are sorted ascending, and both
 * the tower's place and the choice of markers are derived from that order. A height change
 * recomputes the place and compares it with the stored one. A state change fades the markers in
 * for building and out otherwise. The prize also holds back the current game state's exit while
 * its animation plays.
 */
#include "ui/RankingHUD.h"

#include <algorithm>

#include "core/BuildState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Tower.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "monetisation/Facebook.h"
#include "services/I18NSupport.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "ui/InterpolationFunctions.h"

using MarrowgateUtils::PlatformServices;
using MarrowgateUtils::PlayerScore;
using MarrowgateUtils::Services;

namespace {
constexpr float FADE_SECONDS = 0.2f;
} // namespace

// --- RankingHUDElement ---

void RankingHUDElement::Awake() {
    cg = GetComponent<engine::CanvasGroup>();
    if (cg) cg->SetAlpha(0);
}

void RankingHUDElement::Show(bool value, bool instant) {
    if (!score) return;
    const float target = value ? 1.0f : 0.0f;
    // The old fade is stopped first, or two routines would write the alpha against each other.
    if (fade_) StopRoutine(fade_);
    if (instant) {
        if (cg) cg->SetAlpha(target);
        return;
    }
    fade_ = StartRoutine(Fade(target));
}

engine::Routine RankingHUDElement::Fade(float target) {
    if (!cg) co_return;
    // Starting from the present alpha lets a fade that is reversed midway go on without a jump.
    const float from = cg->alpha();
    for (float t = 0; t < FADE_SECONDS;) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        // The cap makes the last step land on the target: a long frame that takes t to 0.23 still
        // counts as 1.
        const float k = InterpolationFunctions::EaseInOutSine(std::min(t / FADE_SECONDS, 1.0f));
        if (cg) cg->SetAlpha(from + (target - from) * k);
    }
}

void RankingHUDElement::UpdateScoreData() {
    if (!score) return;
    if (rankText) {
        // Place 2 looks up the key "RANK2"; without the localisation service the key itself is
        // shown.
        const std::string key = engine::Format("RANK{0:d}", score->rank);
        MarrowgateUtils::II18NSupport* i18n = Services::GetInstance().GetI18NSupport();
        rankText->SetText(i18n != nullptr ? i18n->LocalizeString(key) : key);
    }
    if (picture && score->picture) picture->SetSprite(*score->picture);
}

void RankingHUDElement::Update() {
    if (!score || !tower) return;
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    const engine::Vector3 world = tower->GetPositionAtHeight(score->score);
    // Only y follows the score, so the marker keeps its own x and z. It is worked out each frame
    // because the camera's view can change.
    engine::Vector3 at = transform()->position();
    at.y = camera->WorldToScreenPoint(world).y;
    transform()->SetPosition(at);
    // Pictures are filled in after the list arrives.
    if (picture && score->picture && picture->sprite() != *score->picture)
        picture->SetSprite(*score->picture);
}

// --- RankingHUDPrize ---

void RankingHUDPrize::Awake() {
    if (!animator) animator = GetComponent<engine::Animator>();
    if (!cg) cg = GetComponent<engine::CanvasGroup>();
    if (cg) cg->SetAlpha(0);
}

void RankingHUDPrize::GivePrize(int32_t rank, int32_t score) {
    // Places count from 1 and the list from 0. With three entries in trophySprites, place 4
    // returns here before anything is shown or the state is delayed.
    if (rank < 1 || static_cast<size_t>(rank) > trophySprites.size()) return;
    if (trophyImage) trophyImage->SetColor(trophySprites[static_cast<size_t>(rank) - 1]);
    if (passedScoreText) passedScoreText->SetText(engine::Format("{0:d}", score));
    if (animator) animator->SetTrigger(GIVE_PRIZE);
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || !manager->gameState) return;
    // The state calls the delayer later, when this component may be gone, so the lambda holds a
    // Ref and tests it. An empty one counts as not displaying and does not hold the state.
    engine::Ref<RankingHUDPrize> self(this);
    manager->gameState->exitDelayers.push_back(
        [self] { return self != nullptr && self->IsDisplaying(); });
}

bool RankingHUDPrize::IsDisplaying() const {
    if (!animator || !animator->isInitialized()) return false;
    // A state with another hash has another name: on most frames that is all this needs.
    static constexpr int PRIZE_HASH = engine::Animator::StringToHash(GIVE_PRIZE);
    if (animator->GetCurrentStateHash(0) != PRIZE_HASH) return false;
    const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    // Normalized time reaches 1 at the end of the state's first play, which ends the display even
    // if the animator stays in that state.
    return state.IsName(GIVE_PRIZE) && state.normalizedTime < 1;
}

void RankingHUDPrize::Update() {
    // Visibility follows the animator, so nothing has to hide the prize when it ends.
    if (cg) cg->SetAlpha(IsDisplaying() ? 1.0f : 0.0f);
}

// --- RankingHUD ---

int32_t RankingHUD::PlaceAt(const std::vector<PlayerScore>& sorted, int32_t height) {
    // -1 means no entry lies below the height, which gives one place past the last. With scores
    // 10, 20 and 30, height 25 leaves last at 1 and gives place 2, height 20 gives place 3, and
    // height 5 gives place 4.
    int32_t last = -1;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i].score < height) last = static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(sorted.size()) - last;
}

size_t RankingHUD::PassedIndex(size_t count, int32_t place) {
    // An empty list has no valid index, and the clamp below would get an upper bound of -1, under
    // its lower one.
    if (count == 0) return 0;
    // Undoes PlaceAt: with three entries, place 2 gives index 1, the highest entry below the
    // tower. Place 4 gives -1, which is clamped to 0.
    const auto index = static_cast<int64_t>(count) - place;
    return static_cast<size_t>(std::clamp<int64_t>(index, 0, static_cast<int64_t>(count) - 1));
}

void RankingHUD::Awake() {
    if (elementPrefab == nullptr) return;
    for (int i = 0; i < N; ++i) {
        engine::GameObject* made = elementPrefab->Instantiate();
        // Markers stay inactive until UpdateElements gives them a score.
        made->SetActive(false);
        made->transform()->SetParent(transform(), false);
        elements.emplace_back(made->GetComponent<RankingHUDElement>());
    }
}

void RankingHUD::Start() {
    if (GameManager* manager = GameManager::Instance()) tower = manager->tower;
    for (const auto& element : elements)
        if (element) element->tower = tower;
    StartRoutine(Setup());
}

engine::Routine RankingHUD::Setup() {
    engine::RoutineHandle wait = Services::WaitForInit();
    if (!wait.IsRunning()) co_return;
    co_await wait;
    facebook = Services::GetInstance().GetFacebook();
    if (facebook != nullptr && facebookLoginOnStartup) facebook->Login();
    PlatformServices::OnFacebookAccountUpdate.Add(this, &RankingHUD::OnFacebookAccountUpdate);
    PlatformServices::OnLeaderboardScores.Add(this, &RankingHUD::OnLeaderboardScores);
    GameEventDispatcher::OnTowerHeightChanged.Add(this, &RankingHUD::OnTowerHeightChanged);
    GameEventDispatcher::OnStateChanged.Add(this, &RankingHUD::OnStateChanged);
    // Tells OnDestroy whether there is anything to remove, since the object can be destroyed
    // before Setup gets this far.
    subscribed_ = true;
    // An account that logged in before this scene was made is shown at once.
    OnFacebookAccountUpdate();
}

void RankingHUD::OnDestroy() {
    if (!subscribed_) return;
    PlatformServices::OnFacebookAccountUpdate.Remove(this, &RankingHUD::OnFacebookAccountUpdate);
    PlatformServices::OnLeaderboardScores.Remove(this, &RankingHUD::OnLeaderboardScores);
    GameEventDispatcher::OnTowerHeightChanged.Remove(this, &RankingHUD::OnTowerHeightChanged);
    GameEventDispatcher::OnStateChanged.Remove(this, &RankingHUD::OnStateChanged);
}

bool RankingHUD::LoggedIn() const { return facebook != nullptr && facebook->IsLoggedIn(); }

void RankingHUD::OnFacebookAccountUpdate() {
    if (LoggedIn()) facebook->GetLeaderboardScores(N);
}

void RankingHUD::OnLeaderboardScores(const std::string& leaderboard,
                                     const std::vector<PlayerScore>& list) {
    // The event names its leaderboard, and scores of another one are ignored.
    if (leaderboard != LeaderboardId) return;
    scores = list;
    // Separates a list that arrived empty from one that has not arrived.
    haveScores = true;
    UpdateElements();
}

void RankingHUD::UpdateElements() {
    if (!LoggedIn() || !haveScores) return;
    // PlaceAt and PassedIndex both rely on this ascending order. The stable sort keeps equal
    // scores in the order they came.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const PlayerScore& a, const PlayerScore& b) { return a.score < b.score; });
    const int32_t height = tower ? tower->Height() : 0;
    // Sets the starting place without a prize, so entries already below the tower when the scores
    // arrive earn none.
    rank = PlaceAt(scores, height);
    std::vector<const PlayerScore*> friends;
    for (const PlayerScore& s : scores)
        if (!s.self) friends.push_back(&s);
    // More friends than markers: the five nearest above the tower, or the top five once it is
    // past them.
    size_t first = 0;
    while (first < friends.size() && friends[first]->score < height) ++first;
    // With eight friends the start is at most 3. If one is below the tower the markers take
    // indices 1 to 5; if six are below, they take 3 to 7, so none is left without a friend. With
    // five friends or fewer the start is 0 and all are shown.
    first = std::min(first, friends.size() > N ? friends.size() - N : size_t{0});
    for (size_t index = 0; index < elements.size() && first + index < friends.size(); ++index) {
        RankingHUDElement* element = elements[index].get();
        if (element == nullptr) continue;
        // A copy, so the marker does not depend on the list, which is replaced when new scores
        // arrive.
        element->score = *friends[first + index];
        element->UpdateScoreData();
        element->gameObject()->SetActive(true);
    }
}

void RankingHUD::OnTowerHeightChanged(Tower* changed) {
    if (!LoggedIn() || !haveScores || changed == nullptr) return;
    const int32_t previous = rank;
    // Stored even when the place gets worse, so a tower that drops and climbs past the same entry
    // again gets the prize again.
    rank = PlaceAt(scores, changed->Height());
    // A smaller number is a better place. With scores 10, 20 and 30, growing from 15 to 25 moves
    // the place from 3 to 2 and reports 20. Growing from 5 to 25 passes two entries at once but
    // gives one prize, for the higher.
    if (rank >= previous || scores.empty() || !prize) return;
    const int32_t passed = scores[PassedIndex(scores.size(), rank)].score;
    engine::Trace::Emit("FriendPassed", {{"place", rank}, {"height", passed}});
    prize->GivePrize(rank, passed);
}

void RankingHUD::OnStateChanged(GameState*, GameState* currState) {
    // The cast of a null state gives null, so no state counts as not building.
    const bool building = dynamic_cast<BuildState*>(currState) != nullptr;
    for (const auto& element : elements)
        if (element) element->Show(building, false);
    // Outside building the friends are chosen again for the tower's present height, ready for the
    // next time the markers fade in.
    if (!building) UpdateElements();
}

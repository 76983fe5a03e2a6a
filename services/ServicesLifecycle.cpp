// The hub's side of the application's life: pauses, focus and quitting, the clock check on
// return, the restart with its optional wipe, the reload of the game state, and the entry points
// of cloud save and of account changes.

#include <algorithm>
#include <chrono>

#include "engine/Format.h"
#include "engine/Trace.h"
#include "monetisation/AdNetwork.h"
#include "monetisation/Analytics.h"
#include "monetisation/CampaignReceiver.h"
#include "monetisation/Facebook.h"
#include "monetisation/Store.h"
#include "services/GameMetrics.h"
#include "services/GameServices.h"
#include "services/GameSettings.h"
#include "services/Log.h"
#include "services/PersistentStorageGameServices.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"

namespace MarrowgateUtils {

namespace {

// Pads one digit to two, so 4 gives "04" and 12 stays "12". A negative value would also get the
// zero in front, so callers pass date and time parts, which are not negative.
std::string Pad(int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// "2026-12-18 21:04:05" on the device's local clock.
std::string LocalText(TimeKeeper::TimePoint utc) {
    using namespace std::chrono;
    // Converted to local time before the split, because the day boundary depends on the zone.
    // Rounding down to days gives local midnight, and the remainder is the time of day: 75845
    // seconds past midnight becomes 21:04:05.
    const auto local = TimeKeeper::ToLocal(utc);
    const auto day = floor<days>(local);
    const year_month_day date{day};
    const hh_mm_ss time{floor<seconds>(local - day)};
    return engine::Format("{0}-{1}-{2} {3}:{4}:{5}", static_cast<int>(date.year()),
                          Pad(static_cast<unsigned>(date.month())),
                          Pad(static_cast<unsigned>(date.day())), Pad(time.hours().count()),
                          Pad(time.minutes().count()), Pad(time.seconds().count()));
}

} // namespace

// Hands the platform's scene script the callbacks through which its messages reach the hub and its
// services. Without such a script nothing is wired. The ad network, analytics and Facebook
// callbacks hold raw pointers taken here, so those objects must exist by now and stay in place for
// as long as the callbacks can run; resets work on them in place for that reason.
void Services::WireMessageTargets() {
    auto* scene = dynamic_cast<PlatformServices*>(platformServices_->GetSceneScript());
    if (scene == nullptr) return;
    scene->targets.gameServicesAccountChange = [this] { GameServicesAccountChange(); };
    scene->targets.facebookAccountChange = [this] { FacebookAccountChange(); };
    scene->targets.loadGameStateFromCloud = [this](int64_t playTime, const std::string& data) {
        LoadGameStateFromCloud(playTime, data);
    };
    scene->targets.cloudGameStateNotFound = [this] { CloudGameStateNotFound(); };
    AdNetwork* adNetwork = adNetwork_.get();
    scene->targets.collectReward = [adNetwork] { return adNetwork->CollectReward(); };
    Analytics* analytics = analytics_.get();
    scene->targets.adNetworkDisplayedAd = [analytics](const std::string& network) {
        analytics->AdNetworkDisplayedAd(network);
    };
    scene->targets.adNetworkFailed = [analytics](const std::string& network) {
        analytics->AdNetworkFailed(network);
    };
    scene->targets.adNetworkNotReady = [analytics](const std::string& network) {
        analytics->AdNetworkNotReady(network);
    };
    scene->targets.adNetworkClickedAd = [analytics](const std::string& network) {
        analytics->AdNetworkClickedAd(network);
    };
    scene->targets.setUserEmail = [analytics](const std::string& email) {
        analytics->SetUserEmail(email);
    };
    IFacebook* facebook = GetFacebook();
    scene->targets.profilePicture = [facebook](const std::string& fbid) {
        return facebook->GetProfilePicture(fbid);
    };
}

// --- Pause, focus and quitting ---

void Services::OnMaybeClosing() {
    // Each service is checked for null, so a close that comes before the services are built passes
    // through without effect.
    if (storage_) storage_->SaveToCloud();
    if (store_) store_->SetupNotifications();
    if (campaignReceiver_) campaignReceiver_->OnMaybeClosing();
}

void Services::ApplicationPause() {
    // Kept as the reference instant from which ApplicationResume measures the absence.
    pauseTime_ = TimeKeeper::Now();
    Log::d("PAUSE: {0}", LocalText(pauseTime_));
}

void Services::ApplicationResume() {
    const TimeKeeper::TimePoint now = TimeKeeper::Now();
    // Signed on purpose: a pause at 12:00:00 and a return at 12:05:00 give 300, while the same
    // five minutes with the clock set back an hour give -3300, which marks the step back.
    const double d = std::chrono::duration<double>(now - pauseTime_).count();
    Log::d("RESUME: now is {0}, paused at {1}, application paused for {2} secs", LocalText(now),
           LocalText(pauseTime_), d);
    // Only a clock set back by hand rents time for nothing; both instants are UTC, so summer
    // time ending while the game was away is no step back.
    if (d < MAX_SECS_TOLERANCE && store_) store_->ResetRentedTimers();
}

// --- Restart and reset ---

void Services::RestartGame() {
    // The platform is told first, then a requested wipe runs, and the game's own restart callback
    // comes last so that it starts from the state the wipe left.
    if (platformServices_) platformServices_->SendGameWillRestart();
    CheckResetAll();
    if (restartGame_) restartGame_();
}

void Services::CheckResetAll() {
    if (forceReset) {
        // Remote values land as the tunable's default too; a wipe of the player's data is only
        // ever the player's or a designer's own edit, never a remote value's.
        const auto dflt = RemoteGameDesignParamsHolder::GetDefaultValue(FORCE_RESET_PARAM);
        // The type is tested before std::get, which would throw on a variant holding another kind.
        // A missing or non-boolean default counts as not remote, so the wipe goes ahead.
        const bool remote = dflt && std::holds_alternative<bool>(*dflt) && std::get<bool>(*dflt);
        if (remote)
            Log::w("A wipe of all saved data came from remote values; it is ignored");
        else
            ResetAll();
    }
    // Cleared whichever branch ran, so a later restart does not repeat the request.
    forceReset = false;
}

void Services::ResetAll() {
    // The code below uses the services without null checks, so it must not run before loading has
    // finished.
    if (!initDoneLoadResources_) {
        Log::e("The services are still starting; there is nothing to reset yet");
        return;
    }
    Log::d("********* RESET ALL *************");
    storage_->DeleteAll();
    storage_->RegisterABKey();
    // The flag is reset before the tunables are saved, so that the saved state does not carry the
    // request for a wipe into the next start.
    gdParams_->ResetValue(FORCE_RESET_PARAM);
    gdParams_->SaveStateToPrefs();
    const std::optional<nlohmann::ordered_json> settings = ReadSettings();
    if (!settings) return; // the game is quitting
    store_->ResetAll();
    store_->Setup(Section(settings, "store"), false);
    adNetwork_->ResetAll();
    adNetwork_->Setup(Section(settings, "adnetwork"));
    gameMetrics_->ResetAll();
    gdParams_->LoadDefaultValesFromResouce();
    gdParams_->LoadStateFromStorage();
    Log::d("Got a new RemoteConfig container!");
    store_->Init();
    // Runs over a copy, because a callback may register or unregister resets and so invalidate
    // iterators into the live list.
    for (const auto& [name, reset] : std::vector(resets_)) {
        Log::d("Reset {0}", name);
        reset();
    }
    gameServices_->DeleteGameState();
    Log::d("******* RESET ALL DONE !!! *******");
    engine::Trace::Emit("GameReset");
}

// Callbacks run in the order of registration. Registering a name again replaces its callback but
// keeps its old place, so a name runs once per reset.
void Services::RegisterReset(const std::string& name, Action reset) {
    auto it = std::find_if(resets_.begin(), resets_.end(),
                           [&](const auto& r) { return r.first == name; });
    if (it != resets_.end())
        it->second = std::move(reset);
    else
        resets_.emplace_back(name, std::move(reset));
}

void Services::UnregisterReset(const std::string& name) {
    // An unknown name changes nothing. Whatever a callback captured must stay alive until it is
    // unregistered here, since ResetAll calls it without further checks.
    std::erase_if(resets_, [&](const auto& r) { return r.first == name; });
}

void Services::ResetGameDesignParam(const std::string& name) {
    gdParams_->ResetValue(name);
    gdParams_->SaveStateToPrefs();
}

// Rebuilds the running services in place and then restarts the game. The ignoreStorage flag goes
// to the store's Setup alone: ResetGameState passes true to start afresh,
// CloudConflictResolveRemote passes false to read back what was just accepted.
void Services::ReloadGameState(bool ignoreStorage) {
    if (!initDoneLoadResources_) {
        Log::e("The services are still starting; the game state is not reloaded");
        return;
    }
    const std::optional<nlohmann::ordered_json> settings = ReadSettings();
    // Settings are read before the first reset, so leaving here keeps the services as they were.
    if (!settings) return; // the game is quitting
    store_->ResetAll();
    store_->Setup(Section(settings, "store"), ignoreStorage);
    adNetwork_->ResetAll();
    adNetwork_->Setup(Section(settings, "adnetwork"));
    gameMetrics_->ResetAll();
    store_->Init();
    gameMetrics_->LoadStateFromStorage();
    gameSettings_->LoadFromStorage();
    if (restartGame_) restartGame_();
}

void Services::ResetGameState() {
    if (!initDoneLoadResources_) return;
    ReloadGameState(true);
    store_->SetLocalMetadata();
    // Set before the upload starts, so that RestartingCloudSave already answers true while the
    // save is on its way. The metadata is set after the reload, once the store has been reset.
    storage_->setRestartingCloudSave(true);
    storage_->SaveToCloud();
}

bool Services::RestartingCloudSave() { return storage_ && storage_->restartingCloudSave(); }

// --- Cloud save ---

void Services::LoadGameStateFromCloud(int64_t playTime, const std::string& data) {
    if (!storage_) return;
    // With no settings object yet, cloud save counts as enabled.
    if (gameSettings_ && !gameSettings_->GetBool(GameSettings::KEY_CLOUDSAVE, true)) {
        Log::d("Cloud save disabled, ignoring cloud save game...");
        return;
    }
    // A false result means there is nothing to decide, and the running game goes on. Otherwise the
    // save is held as pending until one of the CloudConflictResolve methods settles it.
    if (!storage_->LoadFromCloud(playTime, data)) return;
    if (resolveCloudConflict_) {
        resolveCloudConflict_(storage_->LocalMetadata(), storage_->RemoteMetadata());
        return;
    }
    if (!InitReady()) {
        // The platform may answer before the game's handler is installed: the player still
        // chooses, rather than losing the local game unasked.
        Log::d("The cloud save waits for the conflict handler");
        conflictAwaitsHandler_ = true;
        return;
    }
    // Reached once start-up is complete and no handler is installed: the remote save is then taken
    // without asking.
    CloudConflictResolveRemote();
}

void Services::SetResolveCloudConflict(CloudConflictHandler handler) {
    resolveCloudConflict_ = std::move(handler);
    // An empty handler leaves the waiting mark set, so a real handler installed later is still
    // asked.
    if (!resolveCloudConflict_ || !conflictAwaitsHandler_) return;
    conflictAwaitsHandler_ = false;
    if (storage_ && storage_->HasPendingMemento())
        resolveCloudConflict_(storage_->LocalMetadata(), storage_->RemoteMetadata());
}

void Services::CloudConflictResolveRemote() {
    conflictAwaitsHandler_ = false;
    if (!storage_ || !storage_->HasPendingMemento()) {
        Log::w("No cloud save is waiting; nothing to take");
        return;
    }
    // Storage must take the remote save first, because the reload then builds the game from
    // storage.
    storage_->ConflictResolveRemote();
    ReloadGameState(false);
}

void Services::CloudConflictResolveLocal() {
    // The running game already holds the local state, so no reload follows.
    conflictAwaitsHandler_ = false;
    if (storage_) storage_->ConflictResolveLocal();
}

void Services::CloudConflictResolveDisable() {
    conflictAwaitsHandler_ = false;
    if (storage_) storage_->ConflictResolveDisable();
}

void Services::CloudGameStateNotFound() {
    if (storage_) storage_->CloudDataNotFound();
}

void Services::GameServicesAccountChange() {
    if (!storage_ || !gameServices_) return;
    // A changed player has the data reloaded before the cloud request goes out, so that the answer
    // is not weighed against the former player's game.
    if (!storage_->CheckPlayerId()) {
        Log::d("Resetting data after detecting player id change.");
        storage_->ReloadData();
    }
    gameServices_->LoadGameStateAsync();
    if (gameMetrics_)
        gameServices_->GetPublicInterface()->SubmitScore(gameMetrics_->GetMaxScoreAchieved());
}

void Services::FacebookAccountChange() {
    // Needs both services; a change reported before they exist submits nothing.
    if (facebook_ && gameMetrics_) facebook_->SubmitScore(gameMetrics_->GetMaxScoreAchieved());
}

} // namespace MarrowgateUtils

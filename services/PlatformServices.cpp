/*
 * Receives messages from the platform by name and passes them on to the game, and drives the
 * service hub through start-up, pause and quit. Awake installs a dispatcher on the message queue;
 * HandleMessage looks the name up in ROUTES and calls the handler with the text. Handlers pass the
 * news to targets, which are callbacks filled in for other services, to events that the game
 * listens to, or to both. Until Services::FullInitReady is true, the per-frame work and the
 * lifecycle calls do nothing, while messages are still routed.
 */
#include "services/PlatformServices.h"

#include <array>
#include <utility>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/DeviceInfo.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Trace.h"
#include "monetisation/Analytics.h"
#include "monetisation/Facebook.h"
#include "monetisation/Store.h"
#include "monetisation/Telemetry.h"
#include "platform/MessageQueue.h"
#include "services/DeviceServices.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"

namespace MarrowgateUtils {

using engine::NextFrame;
using engine::WaitForSeconds;

// A duplicate object leaves before it touches the queue or initialises the hub. The survivor sets
// its dispatcher before hub.Init and starts the long tick last.
void PlatformServices::Awake() {
    Services& hub = Services::GetInstance();
    if (hub.SceneObjectAlreadyExists()) {
        // The loading scene came back: the first object keeps running everything.
        engine::DestroyImmediate(gameObject());
        return;
    }
    transform()->SetParent(nullptr, true);
    engine::DontDestroyOnLoad(gameObject());
    transform()->SetAsFirstSibling();
    // Only the surviving object takes messages; what came before it is waiting in the queue.
    platform::MessageQueue::Current().SetDispatcher(
        [this](const std::string& handler, const std::string& text) {
            HandleMessage(handler, text);
        });
    // Tells OnDestroy that the dispatcher is this object's own. A duplicate destroyed in Awake
    // leaves it false and so cannot clear the survivor's.
    receivesMessages_ = true;
    hub.Init(this);
    StartRoutine(LongTick());
}

// The dispatcher captures this object, so it is removed before the object goes. The queue is left
// alone once the engine no longer exists.
void PlatformServices::OnDestroy() {
    if (receivesMessages_ && engine::Engine::Exists())
        platform::MessageQueue::Current().ClearDispatcher();
    receivesMessages_ = false;
}

void PlatformServices::Start() {
    RemoteGameDesign::ProcessInstanceParams(*this);
    ResolutionHack();
    StartRoutine(WaitForServicesInit());
}

void PlatformServices::Update() {
    if (!Services::FullInitReady()) return;
    CheckForResolutionChange();
    CheckForBackKey();
}

// Ticks the hub first when start-up is seen to be complete, which is polled every tenth of a
// second, then after random waits of 60 to 70 seconds for as long as the routine runs.
engine::Routine PlatformServices::LongTick() {
    while (!Services::FullInitReady()) co_await WaitForSeconds(0.1f);
    for (;;) {
        Services::GetInstance().OnLongTick();
        co_await WaitForSeconds(static_cast<float>(engine::Random::Range(60, 70)));
    }
}

// Telemetry is fetched one frame after full start-up is noticed. The returned instance is not
// used; asking for it is the point.
engine::Routine PlatformServices::WaitForServicesInit() {
    while (!Services::FullInitReady()) co_await WaitForSeconds(0.1f);
    co_await NextFrame{};
    Telemetry::GetInstance();
}

void PlatformServices::ResolutionHack() {
    if (forceResolution != engine::Vector2::zero()) return;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // The two screen sizes below are halved when the reported memory size is 256, so 1536 by 2048
    // becomes 768 by 1024; otherwise the field stays zero. CheckForResolutionChange applies the
    // choice later, from Update.
    const bool tight = engine::DeviceInfo::graphicsMemorySize() == 256;
    if (w == 1536 && h == 2048 && tight) forceResolution = {768, 1024};
    if (w == 2048 && h == 1536 && tight) forceResolution = {1024, 768};
}

void PlatformServices::CheckForResolutionChange() {
    const engine::Vector2 r(static_cast<float>(engine::Screen::width()),
                            static_cast<float>(engine::Screen::height()));
    // Zero in either part means no size is wanted yet, so the present size is adopted and the next
    // test returns.
    if (forceResolution.x == 0 || forceResolution.y == 0) forceResolution = r;
    if (forceResolution == r) return;
    engine::Screen::SetResolution(static_cast<int>(forceResolution.x),
                                  static_cast<int>(forceResolution.y), true);
    // Back to zero, so the next frame adopts whatever size the screen then reports instead of
    // asking again. Once a size is adopted, a later change of the screen leads to one request to
    // restore it.
    forceResolution = engine::Vector2::zero();
}

void PlatformServices::CheckForBackKey() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (backAction_) {
        // The slot is free before the action runs, so the action may set the next one.
        Action action = backAction_;
        // Resetting clears the stored action, which is why a copy is what runs. It also turns the
        // system exit dialog on again.
        ResetBackKeyAction();
        action();
    } else {
        Log::d("System exit app dialog.");
    }
}

// The callbacks hold the raw pointer, so SetStore(nullptr) must come before the store is
// destroyed. After that, listings, activations and successful purchases no longer reach a store,
// though their handlers still run.
void PlatformServices::SetStore(Store* store) {
    store_ = store;
    if (store == nullptr) {
        targets.addToPurchasedList = nullptr;
        targets.onProductListing = nullptr;
        targets.onProductActivation = nullptr;
        targets.purchaseFailed = nullptr;
        return;
    }
    targets.addToPurchasedList = [store](const std::string& sku, bool forcedActive) {
        store->AddToPurchasedList(sku, forcedActive);
    };
    targets.onProductListing = [store](const MessageProductListing& msg) {
        store->OnProductListing(msg);
    };
    targets.onProductActivation = [store](const MessageProductActivation& msg) {
        store->OnProductActivation(msg);
    };
    targets.purchaseFailed = [store](const std::string& sku) {
        store->OnPlatformPurchaseFailed(sku);
    };
}

// --- Application lifecycle ---

// Leaving the game reports a focus loss and a pause, so the hub may save twice; coming back
// reports the end of the pause and the focus return, and the clock is checked once.
void PlatformServices::OnApplicationQuit() {
    if (!Services::FullInitReady()) return;
    Services::GetInstance().OnMaybeClosing();
}

void PlatformServices::OnApplicationPause(bool paused) {
    if (!Services::FullInitReady()) return;
    if (analytics_) analytics_->AppPause(paused);
    if (paused) {
        engine::Audio::Suspend(false);
        Services::GetInstance().OnMaybeClosing();
    } else {
        // A return that reports both the end of the pause and the focus calls ActivateApp and the
        // audio wake-up twice, once from each handler.
        if (facebook_) facebook_->ActivateApp();
        engine::Audio::WakeupFromSuspend();
    }
}

void PlatformServices::OnApplicationFocus(bool hasFocus) {
    if (!Services::FullInitReady()) return;
    Services& hub = Services::GetInstance();
    if (!hasFocus) {
        // The hub is told of the pause before OnMaybeClosing; coming back, it resumes before the
        // game's own callback runs. OnApplicationPause makes neither of these hub calls, so they
        // follow focus alone.
        hub.ApplicationPause();
        engine::Audio::Suspend(false);
        hub.OnMaybeClosing();
    } else {
        if (facebook_) facebook_->ActivateApp();
        engine::Audio::WakeupFromSuspend();
        hub.ApplicationResume();
        ApplicationResume();
    }
}

void PlatformServices::ApplicationResume() {
    Log::d("OnApplicationResume");
    if (OnApplicationResume) OnApplicationResume();
}

// --- Back key ---

void PlatformServices::EnableExitSystemDialog(bool enable) {
    // The hardware service comes in the third frame of start-up; until then there is nothing
    // to switch.
    if (IHardware* hardware = Services::GetInstance().GetHardware())
        hardware->EnableExitSystemDialog(enable);
}

void PlatformServices::SetBackKeyAction(Action action) {
    backAction_ = std::move(action);
    // The member is tested, as the parameter has been moved from. Setting an empty action turns
    // the dialog back on; a real one keeps it off until the key is pressed or the action is reset.
    EnableExitSystemDialog(!backAction_);
}

void PlatformServices::ResetBackKeyAction() {
    backAction_ = nullptr;
    EnableExitSystemDialog(true);
}

// --- Static events ---

void PlatformServices::ResetStaticEvents() {
    // Static events outlast this object, so a new one needs its line here or its old listeners
    // stay on.
    OnPurchaseUpdate.Reset();
    OnPurchaseFailed.Reset();
    OnPurchaseFromOSStore.Reset();
    OnPurchaseSuccess.Reset();
    OnGameServicesAccountUpdate.Reset();
    OnFacebookAccountUpdate.Reset();
    OnAdStarted.Reset();
    OnAdEnded.Reset();
    OnGotVideoAdReward.Reset();
    OnGameWillRestart.Reset();
    OnLeaderboardScores.Reset();
    OnRestorePurchasesFinished.Reset();
    OnRestorePurchasesFailed.Reset();
    OnSuccessfulCampaignReceived.Reset();
    OnFailedCampaignReceived.Reset();
    OnRequestPermissionsResult.Reset();
    OnFaceData.Reset();
    OnApplicationResume = nullptr;
    OnUpdateProductListing = nullptr;
}

// --- Message dispatch ---

namespace {
using Handler = void (PlatformServices::*)(const std::string&);
// One row of the dispatch table. The array's size must equal the number of rows: if it is larger,
// the spare rows have a null name, which HandleMessage would compare with a string.
struct Route {
    const char* name;
    Handler handler;
};
// The only names a platform message may carry.
const std::array<Route, 28> ROUTES{{
    {"SendPurchaseFromOSStore", &PlatformServices::SendPurchaseFromOSStore},
    {"SendPurchaseUpdate", &PlatformServices::SendPurchaseUpdate},
    {"SendPurchaseFailed", &PlatformServices::SendPurchaseFailed},
    {"SendPurchaseSuccess", &PlatformServices::SendPurchaseSuccess},
    {"SendGameServicesAccountUpdate", &PlatformServices::SendGameServicesAccountUpdate},
    {"SendFacebookAccountUpdate", &PlatformServices::SendFacebookAccountUpdate},
    {"SendAdStarted", &PlatformServices::SendAdStarted},
    {"SendAdEnded", &PlatformServices::SendAdEnded},
    {"SendProductListing", &PlatformServices::SendProductListing},
    {"SendProductActivation", &PlatformServices::SendProductActivation},
    {"SendVideoAdReward", &PlatformServices::SendVideoAdReward},
    {"SendAdNetworkDisplayedAd", &PlatformServices::SendAdNetworkDisplayedAd},
    {"SendAdNetworkFailed", &PlatformServices::SendAdNetworkFailed},
    {"SendAdNetworkNotReady", &PlatformServices::SendAdNetworkNotReady},
    {"SendAdNetworkClicked", &PlatformServices::SendAdNetworkClicked},
    {"SendFirebaseRemoteConfigUpdate", &PlatformServices::SendFirebaseRemoteConfigUpdate},
    {"SendLeaderboardScores", &PlatformServices::SendLeaderboardScores},
    {"SendSetUserEmail", &PlatformServices::SendSetUserEmail},
    {"SendGameStateLoad", &PlatformServices::SendGameStateLoad},
    {"SendGameStateNotFound", &PlatformServices::SendGameStateNotFound},
    {"SendRestorePurchasesFinished", &PlatformServices::SendRestorePurchasesFinished},
    {"SendRestorePurchasesFailed", &PlatformServices::SendRestorePurchasesFailed},
    {"SendSuccessfulCampaignReceived", &PlatformServices::SendSuccessfulCampaignReceived},
    {"SendFailedCampaignReceived", &PlatformServices::SendFailedCampaignReceived},
    {"RequestPermissionsResult", &PlatformServices::RequestPermissionsResult},
    {"GameCenterSaveComplete", &PlatformServices::GameCenterSaveComplete},
    {"SendQuitGame", &PlatformServices::SendQuitGame},
    {"SendFaceData", &PlatformServices::SendFaceData},
}};

// Blanks and line ends around the word are dropped and case is ignored, so " TRUE " reads as true.
// Other text, "1" included, returns false and leaves out unchanged.
bool ParseBool(std::string_view text, bool& out) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return out = true, true;
    if (lower == "false") return out = false, true;
    return false;
}
} // namespace

// Compares names exactly, in table order, and stops at the first match. A name outside the table
// is dropped with a warning, so a new handler cannot be reached until it has a row in ROUTES.
void PlatformServices::HandleMessage(const std::string& handler, const std::string& text) {
    for (const Route& r : ROUTES) {
        if (handler == r.name) {
            (this->*r.handler)(text);
            return;
        }
    }
    Log::w("Unknown platform message {0}; dropped", handler);
}

// Calls a target if it has been filled in. Otherwise the message is logged and lost: it is not
// kept for a service that comes later.
template <class F, class... A>
void PlatformServices::Forward(const F& target, const char* message, const A&... args) {
    if (target)
        target(args...);
    else
        Log::d("{0}: nothing takes it yet", message);
}

// --- Handlers ---

void PlatformServices::SendPurchaseFromOSStore(const std::string& sku) {
    Services& hub = Services::GetInstance();
    Log::d("Got SendPurchaseFromStore SKU: {0}, SCENE: {1}, SERVICES: {2}, STORE: {3}", sku,
           Services::GetActiveSceneName(), hub.InitReady() ? "True" : "False",
           hub.GetStore() != nullptr ? "STORE OK" : "NULL");
    OnPurchaseFromOSStore.Raise(sku);
}

void PlatformServices::SendPurchaseUpdate(const std::string& sku) {
    Log::d("Got SendPurchaseUpdate({0}) from platform!", sku);
    OnPurchaseUpdate.Raise(sku);
}

void PlatformServices::SendPurchaseFailed(const std::string& sku) {
    Log::d("Got SendPurchaseFailed({0}) from platform!", sku);
    engine::Trace::Emit("PurchaseResult", {{"sku", sku}, {"result", "failed"}});
    OnPurchaseFailed.Raise(sku);
    // Listeners hear of the failure before the store does. With no store the step is skipped
    // without a log line, unlike in Forward.
    if (targets.purchaseFailed) targets.purchaseFailed(sku);
}

void PlatformServices::SendPurchaseSuccess(const std::string& sku) {
    Log::d("Got SendPurchaseSuccess({0}) from platform!", sku);
    engine::Trace::Emit("PurchaseResult", {{"sku", sku}, {"result", "success"}});
    // Listeners run before the store records and saves the purchase.
    OnPurchaseSuccess.Raise(sku);
    Forward(targets.addToPurchasedList, "SendPurchaseSuccess", sku, true);
}

void PlatformServices::SendGameServicesAccountUpdate(const std::string& text) {
    Log::d("Got GameServicesAccountUpdate({0}) from platform!", text);
    // The target runs before the event, so listeners are called after the service has dealt with
    // the change. The text is only logged.
    Forward(targets.gameServicesAccountChange, "SendGameServicesAccountUpdate");
    OnGameServicesAccountUpdate.Raise();
}

void PlatformServices::SendFacebookAccountUpdate(const std::string& text) {
    Log::d("Got SendFacebookAccountUpdate({0}) from platform!", text);
    Forward(targets.facebookAccountChange, "SendFacebookAccountUpdate");
    OnFacebookAccountUpdate.Raise();
}

void PlatformServices::SendAdStarted(const std::string& text) {
    Log::d("Got SendAdStarted({0}) from platform!", text);
    OnAdStarted.Raise();
    // Listeners are told before the game is paused; SendAdEnded mirrors this by resuming the game
    // before it raises its event.
    Services::GetInstance().PauseGame();
}

void PlatformServices::SendAdEnded(const std::string& text) {
    Log::d("Got SendAdEnded({0}) from platform!", text);
    Services::GetInstance().ResumeGame();
    OnAdEnded.Raise();
}

void PlatformServices::SendProductListing(const std::string& json) {
    const MessageProductListing msg(json);
    if (!msg.valid()) return;
    Forward(targets.onProductListing, "SendProductListing", msg);
    // Comes after the target, so a listener that looks up the sku finds the store already told.
    if (OnUpdateProductListing) OnUpdateProductListing(msg.sku);
}

void PlatformServices::SendProductActivation(const std::string& json) {
    const MessageProductActivation msg(json);
    if (!msg.valid()) return;
    Forward(targets.onProductActivation, "SendProductActivation", msg);
}

void PlatformServices::SendVideoAdReward(const std::string& text) {
    Log::d("Got SendVideoAdReward({0}) from platform!", text);
    if (!targets.collectReward) {
        Log::d("SendVideoAdReward: nothing takes it yet");
        return;
    }
    // The sku comes from collectReward and not from the message; when it returns none, no event is
    // raised.
    if (std::optional<std::string> sku = targets.collectReward()) OnGotVideoAdReward.Raise(*sku);
}

// The four ad network messages pass the network's name to a target and raise no event.
void PlatformServices::SendAdNetworkDisplayedAd(const std::string& network) {
    Forward(targets.adNetworkDisplayedAd, "SendAdNetworkDisplayedAd", network);
}
void PlatformServices::SendAdNetworkFailed(const std::string& network) {
    Forward(targets.adNetworkFailed, "SendAdNetworkFailed", network);
}
void PlatformServices::SendAdNetworkNotReady(const std::string& network) {
    Forward(targets.adNetworkNotReady, "SendAdNetworkNotReady", network);
}
void PlatformServices::SendAdNetworkClicked(const std::string& network) {
    Forward(targets.adNetworkClickedAd, "SendAdNetworkClicked", network);
}

void PlatformServices::SendFirebaseRemoteConfigUpdate(const std::string&) {
    Forward(targets.onUpdateFromRemoteConfig, "SendFirebaseRemoteConfigUpdate");
}

void PlatformServices::SendLeaderboardScores(const std::string& json) {
    // The picture lookup is used while the rows are read. If it is not set, rows keep their ids
    // and have no pictures.
    const MessageLeaderboardScores msg(json, targets.profilePicture);
    if (!msg.valid()) return;
    OnLeaderboardScores.Raise(msg.leaderboard, msg.scores);
}

void PlatformServices::SendSetUserEmail(const std::string& email) {
    Forward(targets.setUserEmail, "SendSetUserEmail", email);
}

void PlatformServices::SendGameStateLoad(const std::string& json) {
    const MessageGameStateLoad msg(json);
    if (!msg.valid()) return;
    Forward(targets.loadGameStateFromCloud, "SendGameStateLoad", msg.playtime, msg.data);
}

void PlatformServices::SendGameStateNotFound(const std::string&) {
    Forward(targets.cloudGameStateNotFound, "SendGameStateNotFound");
}

void PlatformServices::SendRestorePurchasesFinished(const std::string&) {
    Log::d("Restore purchases success!");
    OnRestorePurchasesFinished.Raise();
}

void PlatformServices::SendRestorePurchasesFailed(const std::string& error) {
    Log::d("Restore purchases failed: {0}", error);
    OnRestorePurchasesFailed.Raise(error);
}

void PlatformServices::SendSuccessfulCampaignReceived(const std::string& data) {
    OnSuccessfulCampaignReceived.Raise(data);
}

void PlatformServices::SendFailedCampaignReceived(const std::string& error) {
    Log::d("Campaign received with error: {0}", error);
    OnFailedCampaignReceived.Raise(error);
}

void PlatformServices::RequestPermissionsResult(const std::string& text) {
    Log::d("OnRequestPermissionsResult: {0}", text);
    // With no listener the text is not even parsed, so a bad one goes without an error.
    if (OnRequestPermissionsResult.empty()) return;
    bool granted = false;
    if (!ParseBool(text, granted)) {
        // Unreadable text is not taken as a refusal: listeners are simply not called.
        Log::e("RequestPermissionsResult: {0} is not true or false; dropped", text);
        return;
    }
    OnRequestPermissionsResult.Raise(granted);
}

void PlatformServices::GameCenterSaveComplete(const std::string&) {
    // Passed to whichever storage the hub uses; PersistentStorageLocal does nothing with it.
    Services::GetInstance().GetPersistentStorage().GameCenterSaveComplete();
}

void PlatformServices::SendQuitGame(const std::string&) { engine::Application::Quit(); }

void PlatformServices::SendFaceData(const std::string& json) {
    if (OnFaceData.empty()) return;
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    // Listeners get null for text that is not a JSON object. Otherwise the pointer leads to a
    // local value, valid during Raise only, so a listener must copy what it keeps.
    OnFaceData.Raise(parsed.is_object() ? &parsed : nullptr);
}

} // namespace MarrowgateUtils

/*
 * Runs the in-game shop: it holds the product catalogue and the saved record of currencies,
 * features, timers and dailies, and applies purchases to that record. Setup loads the records and
 * then configures against them; Init follows and starts the store implementation. Purchases begin
 * in StartPurchase: payments in game currency settle in ConsumeGemsToActivateProduct, while
 * real-money ones wait for OnProductActivation or a deadline. Commit refreshes the metadata and
 * saves everything, and methods that do not call it leave saving to a later call. Remote values
 * enter through UpdateParamFromRemote, which passes them to the store's own settings or to the
 * named product, timer or daily.
 */
#include "monetisation/Store.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "engine/Component.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Trace.h"
#include "monetisation/Analytics.h"
#include "monetisation/RemoteValue.h"
#include "monetisation/StoreConfigurator.h"
#include "services/DeviceServices.h"
#include "services/GameMetrics.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/PlatformMessages.h"
#include "services/PlatformServices.h"
#include "services/RemoteGameDesign.h"

namespace MarrowgateUtils {

using Internal::GameDaily;
using Internal::GameTimer;
using Internal::IProduct;

namespace {

// An empty prefix matches every string, so an empty filter in the queries below accepts any entry.
// A prefix longer than the string gives false.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

// Coins can be given freely and gems come out of a batch. Any other type has no gift policy, so
// the gift methods refuse it with a warning.
Store::VCPolicy Store::PolicyOf(const std::string& type) {
    if (type == "coins") return VCPolicy::FreeFlow;
    if (type == "gems") return VCPolicy::Batched;
    return VCPolicy::Unkown;
}

// The storage must not be null, since NewRecords uses it at once. Analytics, platform, metrics and
// notification services may be absent; the store checks for them before it calls them.
Store::Store(std::unique_ptr<IStoreImpl> impl, IPersistentStorage* storage)
    : impl_(std::move(impl)), storage_(storage) {
    RemoteGameDesign::ProcessStaticParams<Store>();
    NewRecords();
}

// Dropping alive_ makes the weak pointer in a waiting AnswerDeadline expire, so a routine that
// wakes later does not call into a destroyed store.
Store::~Store() { alive_.reset(); }

// The storage is given the same shared objects that the store goes on changing. Replacing memento_
// or orders_ without registering the new object, or loading it through the storage, would leave
// the two working on different records.
void Store::NewRecords() {
    memento_ = std::make_shared<Memento>();
    orders_ = std::make_shared<StoreOrders>();
    storage_->Register(SAVE_KEY, memento_, SAVE_VERSION, false);
    storage_->Register(ORDERS_KEY, orders_, ORDERS_VERSION, false);
}

void Store::ResetAll() { NewRecords(); }

void Store::LoadRecords() {
    if (storage_->HasKey(SAVE_KEY) && storage_->GetKeyVersion(SAVE_KEY) == SAVE_VERSION) {
        memento_ = storage_->Load<Memento>(SAVE_KEY, false);
        memento_->RebuildLifetimeTotals();
        memento_->ClampLoaded();
    } else {
        // Another version is dropped, never converted.
        memento_ = std::make_shared<Memento>();
        // Starting balances go only to a fresh record; a loaded one keeps what the player had,
        // even if that is zero.
        memento_->gems["gems"] = initialGems;
        memento_->gems["coins"] = initialCoins;
        storage_->Register(SAVE_KEY, memento_, SAVE_VERSION, false);
    }
    // Orders carry their own version, so dropping one of the two records leaves the other in
    // place.
    if (storage_->HasKey(ORDERS_KEY) && storage_->GetKeyVersion(ORDERS_KEY) == ORDERS_VERSION) {
        orders_ = storage_->Load<StoreOrders>(ORDERS_KEY, false);
    } else {
        orders_ = std::make_shared<StoreOrders>();
        storage_->Register(ORDERS_KEY, orders_, ORDERS_VERSION, false);
    }
    SetLocalMetadata();
}

// Call this before Init. The records are loaded before the settings are applied, because
// registration works on the entries of memento_ and a later load would replace that object.
// Missing or faulty settings are logged and the rest of the setup still runs.
void Store::Setup(const nlohmann::ordered_json* settings, bool ignoreStorage) {
    memento_->CheckGemInit("gems");
    memento_->CheckGemInit("coins");
    if (!ignoreStorage) LoadRecords();
    // LoadRecords may have put another object into memento_, which the first two checks did not
    // cover.
    memento_->CheckGemInit("gems");
    memento_->CheckGemInit("coins");
    if (settings == nullptr) {
        Log::e("Store configuration error: the settings have no \"store\" section");
    } else {
        StoreConfigurator configurator(*this);
        if (std::optional<std::string> error = configurator.Setup(*settings))
            Log::e("Store configuration error: {0}", *error);
    }
    // This waits for both the load and the configuration, so that saved timers and newly
    // registered ones all get their store pointer.
    for (auto& [id, timer] : memento_->timers) timer.SetStore(this);
    if (disableTimers_) DisableAllGameTimers();
}

void Store::Init() {
    impl_->Init();
    // Price factors start each session at 1. A timer-reset product keeps its factor on a saved
    // timer, so without this loop a price raised in the last session would carry over.
    for (auto& [sku, product] : products_) product->ResetPriceFactor(1);
}

// --- Catalogue ---

IProduct* Store::FindProduct(const std::string& sku) const {
    auto it = productsBySku_.find(sku);
    return it == productsBySku_.end() ? nullptr : it->second;
}

// The catalogue owns the product, and productsBySku_ holds a plain pointer that stays good when
// ownership moves. With a repeated SKU the index already points to the new product when the old
// one is destroyed. Register comes last, when the product can be found by its SKU.
void Store::RegisterProduct(std::unique_ptr<IProduct> product) {
    IProduct& p = *product;
    productsBySku_[p.GetSku()] = &p;
    products_[p.GetSku()] = std::move(product);
    p.Register(*impl_, *memento_);
}

void Store::AddReferencePrice(const std::string& sku, double price) {
    if (IProduct* p = FindProduct(sku)) p->SetReferencePrice(price);
}

void Store::AddReferenceCategory(const std::string& sku, const std::string& category) {
    if (IProduct* p = FindProduct(sku)) p->SetReferenceCategory(category);
}

// A feature already in the record keeps its saved state: forcedActive can turn it on, but passing
// false does not turn it off.
void Store::RegisterFeature(const std::string& id, bool forcedActive) {
    auto it = memento_->features.find(id);
    if (it == memento_->features.end())
        memento_->features[id] = forcedActive;
    else if (forcedActive)
        it->second = true;
}

// A timer already in the record is handed the new configuration in place. Putting a fresh timer
// there instead would lose the saved state.
void Store::RegisterGameTimer(const GameTimer::Config& config) {
    auto it = memento_->timers.find(config.id);
    if (it != memento_->timers.end()) {
        it->second.UpdateConfig(config);
        return;
    }
    memento_->timers.emplace(config.id, GameTimer(config));
}

// The reference leads into memento_, so it is good only until ResetAll or a load replaces the
// record.
GameDaily& Store::RegisterGameDaily(const std::string& id) {
    auto it = memento_->daily.find(id);
    if (it == memento_->daily.end()) it = memento_->daily.emplace(id, GameDaily(id)).first;
    return it->second;
}

void Store::ConfigureBatchParams(const std::string& type, int32_t lowLevel, int32_t minsToFill,
                                 int32_t fillCount) {
    batchHandler_.SetBatchParams(type, lowLevel, minsToFill, fillCount);
}

std::vector<std::string> Store::GetAllSkus() const {
    std::vector<std::string> skus;
    for (const auto& [sku, product] : products_) skus.push_back(sku);
    return skus;
}

// --- Queries ---

bool Store::CanPurchase(const std::string& sku) {
    IProduct* p = FindProduct(sku);
    if (p == nullptr) {
        Log::w("Invalid product sku {0}", sku);
        return false;
    }
    return p->CanPurchase(*memento_);
}

bool Store::IsAnyFeatureActive(const std::string& filter) const {
    for (const auto& [id, active] : memento_->features)
        if (active && StartsWith(id, filter)) return true;
    return false;
}

bool Store::IsAnyInAppPurchase(const std::string& filter) const {
    for (const auto& [sku, bought] : memento_->iaps)
        if (bought && StartsWith(sku, filter)) return true;
    return false;
}

bool Store::IsFeatureActive(const std::string& id) const {
    auto it = memento_->features.find(id);
    if (it == memento_->features.end()) {
        Log::w("Invalid feature {0}!", id);
        return false;
    }
    return it->second;
}

// The feature avatar_base is left out, so a player with only that one counts as having none.
bool Store::GetAnyFeatureActive() const {
    for (const auto& [id, active] : memento_->features)
        if (active && id != "avatar_base") return true;
    return false;
}

int Store::GetVCCount(const std::string& type) const {
    auto it = memento_->gems.find(type);
    if (it == memento_->gems.end()) {
        Log::w("Invalid virtual currency type {0}!", type);
        return 0;
    }
    return it->second;
}

// An unknown SKU gives a listing with only the SKU filled in. Callers need no null check, but must
// not take its price of 0 for a free product.
ProductListing Store::GetProductListing(const std::string& sku) const {
    if (IProduct* p = FindProduct(sku)) return p->GetListing();
    Log::w("Invalid product sku {0}", sku);
    ProductListing none;
    none.sku = sku;
    return none;
}

double Store::GetProductPrice(const std::string& sku) const {
    if (IProduct* p = FindProduct(sku)) return p->GetPrice();
    Log::w("Invalid product sku {0}", sku);
    return 0;
}

void Store::ResetProductPriceFactor(const std::string& sku, float factor) {
    if (IProduct* p = FindProduct(sku))
        p->ResetPriceFactor(factor);
    else
        Log::w("Invalid product sku {0}", sku);
}

float Store::GetProductPriceFactor(const std::string& sku) const {
    if (IProduct* p = FindProduct(sku)) return p->GetPriceFactor();
    Log::w("Invalid product sku {0}", sku);
    return 1.0f;
}

std::string Store::GetProductOrderId(const std::string& sku) const {
    if (IProduct* p = FindProduct(sku)) return p->GetOrderId().value_or("");
    Log::w("Invalid product sku {0}", sku);
    return {};
}

void Store::RegisterAdditionalMetadata(const std::string& key, MetadataProvider provider) {
    // A second provider for the same key takes the place of the first, so SetLocalMetadata asks
    // one provider per key.
    for (auto& [k, p] : metadata_) {
        if (k == key) {
            p = std::move(provider);
            return;
        }
    }
    metadata_.emplace_back(key, std::move(provider));
}

// --- Currencies and the gift budget ---

void Store::AddVC(const std::string& type, int count, const std::string& location) {
    // Earned currency is never dropped, even of a type no product declared.
    memento_->CheckGemInit(type);
    // The metadata is refreshed but nothing is saved here. The gain is written with the next
    // Commit, which ConsumeDaily, for one, calls after paying out all its currencies.
    memento_->AddGems(type, count);
    SetLocalMetadata();
    if (analytics_ != nullptr) analytics_->SourceVirtualResource(type, count, "game_add", location);
}

int Store::GetGiftVCCount(const std::string& type) {
    if (PolicyOf(type) != VCPolicy::Batched) {
        Log::w("Invalid operation for vc type {0}", type);
        return 0;
    }
    // The handler works on the record before the count is read, so the answer can differ from the
    // batch as it was last stored.
    batchHandler_.Check(*memento_);
    auto it = memento_->gemsBatch.find("gems");
    return it == memento_->gemsBatch.end() ? 0 : it->second.count;
}

// Coins need no batch. For gems the handler first tries a fill with this count in mind, and only
// then is the batch compared: 5 in the batch allows a gift of 5 but not of 6. Nothing is taken
// here; TransferGemsFromBatch does that.
bool Store::CanGiftVC(const std::string& type, int count) {
    if (type == "coins") return true;
    if (PolicyOf(type) != VCPolicy::Batched) {
        Log::w("Invalid operation for vc type {0}", type);
        return false;
    }
    batchHandler_.TryToFillIfNeeded(*memento_, count);
    auto it = memento_->gemsBatch.find("gems");
    return it != memento_->gemsBatch.end() && it->second.count >= count;
}

// Works for gems only. Coins have the free-flow policy and are refused here, while AdRewardGems
// accepts them through CanGiftVC.
bool Store::GiftVC(const std::string& type, int count, const std::string& location) {
    if (PolicyOf(type) != VCPolicy::Batched) {
        Log::w("Invalid operation for vc type {0}", type);
        return false;
    }
    if (!CanGiftVC(type, count)) {
        Log::w("Game tried to gift virtual currency over batch!");
        return false;
    }
    TransferGemsFromBatch(type, count);
    if (analytics_ != nullptr)
        analytics_->SourceVirtualResource(type, count, "game_gift", location);
    return true;
}

// The caller must first have a yes from CanGiftVC, as the batch is not checked again. Gems move
// from the batch to the balance: a gift of 3 from a batch of 5 leaves 2. Coins have no batch, so
// only their balance changes.
void Store::TransferGemsFromBatch(const std::string& type, int count) {
    if (type != "coins") memento_->gemsBatch[type].count -= count;
    memento_->AddGems(type, count);
    Commit();
}

void Store::AdRewardGems(const std::string& type, int count, const std::string& network) {
    if (!CanGiftVC(type, count)) {
        Log::w("Ad tried to gift virtual currency over batch!");
        return;
    }
    TransferGemsFromBatch(type, count);
    if (analytics_ != nullptr)
        analytics_->SourceVirtualResource(type, count, "videoad_reward", network);
}

// The feature is switched on even if it was never registered, and the change is saved at once.
void Store::AdRewardFeature(const std::string& feature, const std::string&) {
    memento_->features[feature] = true;
    Commit();
}

// --- Inventory ---

void Store::AddInventory(const std::string& item, int count) {
    memento_->AddInventory(item, count);
}

int Store::CountInventory(const std::string& item) const { return memento_->CountInventory(item); }

std::vector<std::string> Store::GetAllItemsInInventory() const {
    // The saved table keeps no order; the ids come sorted so the answer is the same every run.
    std::vector<std::string> items;
    for (const auto& [item, count] : memento_->inventory) items.push_back(item);
    std::sort(items.begin(), items.end());
    return items;
}

// --- Purchases ---

void Store::ReportFailure(const std::string& sku) {
    if (platform_ == nullptr) {
        Log::w("Purchase of {0} failed and nothing reports it", sku);
        return;
    }
    // The report comes back to OnPlatformPurchaseFailed, which must not take another purchase
    // of the same SKU off the awaited list.
    reportingFailure_ = true;
    platform_->SendPurchaseFailed(sku);
    reportingFailure_ = false;
}

// With no platform to tell, the SKU is marked as bought here, so that IsAnyInAppPurchase can find
// it.
void Store::ReportSuccess(const std::string& sku) {
    if (platform_ != nullptr)
        platform_->SendPurchaseSuccess(sku);
    else
        AddToPurchasedList(sku, true);
}

void Store::StartPurchase(const std::string& sku) {
    IProduct* p = FindProduct(sku);
    if (p == nullptr || !p->CanPurchase(*memento_)) {
        ReportFailure(sku);
        return;
    }
    // The wait begins before purchaseIntent runs, because an answer that arrives during that call
    // must already find its entry. If the intent is refused, the entry is taken back, so that a
    // later grant cannot use it.
    if (p->IsRealMoney()) AwaitAnswer(sku);
    if (!p->purchaseIntent(*this, *impl_)) {
        if (p->IsRealMoney()) TakeAwaited(sku);
        ReportFailure(sku);
    }
}

// The checks come before the first change, so a refusal leaves both balance and product untouched.
// A negative count is treated as 0 and cannot add currency. With a balance of 50, a price of 50
// passes and leaves 0, while 51 is reported as failed. The payment and the activation are saved by
// the same Commit.
bool Store::ConsumeGemsToActivateProduct(const std::string& type, int count, IProduct& product) {
    const std::string sku = product.GetSku();
    count = std::max(count, 0);
    auto it = memento_->gems.find(type);
    if (it == memento_->gems.end()) {
        Log::w("Invalid gem type {0}", type);
        ReportFailure(sku);
        return false;
    }
    if (it->second < count) {
        ReportFailure(sku);
        return false;
    }
    it->second -= count;
    const std::string productType = product.GetProductType();
    product.Activate(*memento_, true, analytics_);
    CheckForTimerUnlock(sku, true);
    ReportSuccess(sku);
    if (analytics_ != nullptr)
        analytics_->SinkVirtualResource(type, static_cast<float>(count), productType, sku);
    Commit();
    return true;
}

// Passing false adds a missing SKU as not bought, but does not clear one that is already marked as
// bought.
void Store::AddToPurchasedList(const std::string& sku, bool forcedActive) {
    auto it = memento_->iaps.find(sku);
    if (it == memento_->iaps.end())
        memento_->iaps[sku] = forcedActive;
    else if (forcedActive)
        it->second = true;
}

// Each purchase gets its own serial, so two purchases of one SKU are awaited apart and a deadline
// ends only its own. Without a host to run the routine there is no deadline, and the entry stays
// until an answer takes it.
void Store::AwaitAnswer(const std::string& sku) {
    const uint64_t purchase = ++purchaseSerial_;
    pending_[purchase] = sku;
    engine::Component* host = platform_ != nullptr ? platform_->GetSceneScript() : nullptr;
    if (host != nullptr) host->StartRoutine(AnswerDeadline(alive_, purchase));
}

// The arguments are taken by value so that they live in the coroutine across the wait; a reference
// could point to something long gone by then.
engine::Routine Store::AnswerDeadline(std::weak_ptr<bool> alive, uint64_t purchase) {
    co_await engine::WaitForSecondsRealtime(PURCHASE_ANSWER_TIMEOUT);
    // The routine lives on the platform-services object, which may outlive the store.
    if (!alive.expired()) AnswerTimedOut(purchase);
}

// Uses up one awaited purchase of this SKU. A pending one goes first; failing that, one that has
// timed out still counts, so a late grant reaches the player although a failure was already
// reported. The answer is false when neither list holds the SKU.
bool Store::TakeAwaited(const std::string& sku) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->second == sku) {
            pending_.erase(it);
            return true;
        }
    }
    auto late = timedOut_.find(sku);
    if (late == timedOut_.end()) return false;
    timedOut_.erase(late);
    return true;
}

void Store::AnswerTimedOut(uint64_t purchase) {
    auto it = pending_.find(purchase);
    if (it == pending_.end()) return; // answered in time
    // Copied because erasing the entry destroys its string. The SKU is in timedOut_ before the
    // failure goes out, so a late grant is still accepted from then on.
    const std::string sku = it->second;
    pending_.erase(it);
    timedOut_.insert(sku);
    Log::w("The platform store did not answer the purchase of {0}; reported as failed", sku);
    ReportFailure(sku);
}

void Store::OnPlatformPurchaseFailed(const std::string& sku) {
    if (reportingFailure_) return;
    // Only one pending entry is removed, since one failure answers one purchase. Its deadline
    // later finds nothing under that serial and reports no second failure.
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->second == sku) {
            pending_.erase(it);
            return;
        }
    }
}

void Store::OnProductListing(const MessageProductListing& msg) {
    // Set by any listing message, even one that names an unknown product.
    gotProductsUpdate_ = true;
    if (IProduct* p = FindProduct(msg.sku)) p->UpdateListing(msg);
}

// Applies a platform answer in a fixed order: the repeat check, the awaited check, activation,
// analytics, and last the order mark and the save. The repeat check must come before TakeAwaited,
// or a repeated message would use up the entry of a new purchase of the same SKU. Restores and
// withdrawals skip TakeAwaited and so leave awaited purchases alone.
void Store::OnProductActivation(const MessageProductActivation& msg) {
    Log::d("OnProductActivation: {0}", msg.ToString());
    IProduct* p = FindProduct(msg.sku);
    if (p == nullptr) return;
    // The platform store never sells what is paid in game currency.
    if (!p->IsRealMoney()) {
        Log::w("Activation of {0}, which the platform store does not sell; ignored", msg.sku);
        return;
    }
    // An order is applied once as a grant and once as a withdrawal, however often the platform
    // repeats it.
    const bool hasOrder = !msg.orderId.empty();
    // The last applied direction is kept for each order. After a grant it is true, so a second
    // grant is dropped, while a withdrawal passes and turns it to false. A message without an
    // order id cannot be recognised as a repeat and skips this check.
    if (hasOrder) {
        auto applied = orders_->applied.find(msg.orderId);
        if (applied != orders_->applied.end() && applied->second == msg.active) {
            Log::w("Activation of order {0} was applied already; ignored", msg.orderId);
            return;
        }
    }
    // A grant needs a purchase this game started, or a restore; taking away needs neither.
    if (msg.active && !msg.restoring && !TakeAwaited(msg.sku)) {
        Log::w("Activation of {0} matches no purchase started here; ignored", msg.sku);
        return;
    }
    if (hasOrder) p->SetOrderId(msg.orderId);
    p->Activate(*memento_, msg.active, analytics_);
    CheckForTimerUnlock(msg.sku, false);
    UpdateAllTimers();
    // A withdrawal is no spend.
    if (!msg.restoring && msg.active && analytics_ != nullptr) {
        analytics_->RegisterPurchase(p->GetListing(), msg.orderId, msg.storeName,
                                     p->GetProductType(), msg.cartType, msg.receipt, msg.signature);
    }
    CheckForAdDisable();
    // The mark is set once activation is done and goes out in the same SaveAll, so a restart does
    // not find the product granted and its order forgotten.
    if (hasOrder) orders_->applied[msg.orderId] = msg.active;
    Commit();
}

// Worked out afresh on each call, so a raised threshold can bring ads back. With a threshold of 5,
// a spend of 4.99 keeps ads on and 5 turns them off. Without metrics the spend counts as 0, which
// still meets a threshold of 0 or less.
void Store::CheckForAdDisable() {
    const double spent = gameMetrics_ != nullptr ? gameMetrics_->GetTotalSpent() : 0.0;
    memento_->disabledAds = spent >= static_cast<double>(minSpentForNoAds_);
}

// Copies a summary of the record into the storage's metadata. When absGems has no entry for a
// currency, the current balance stands in for it. Empty providers are skipped, and so are those
// that return no value.
void Store::SetLocalMetadata() {
    const Memento& m = *memento_;
    auto value = [](const SerializableDictionary<std::string, int32_t>& table, const char* key,
                    int32_t otherwise) {
        auto it = table.find(key);
        return it == table.end() ? otherwise : it->second;
    };
    const int32_t gems = value(m.gems, "gems", 0);
    const int32_t coins = value(m.gems, "coins", 0);
    storage_->SetMetadata("gems", gems);
    storage_->SetMetadata("coins", coins);
    storage_->SetMetadata("absGems", value(m.absGems, "gems", gems));
    storage_->SetMetadata("absCoins", value(m.absGems, "coins", coins));
    int32_t active = 0;
    for (const auto& [id, on] : m.features) active += on ? 1 : 0;
    storage_->SetMetadata("features", active);
    for (const auto& [key, provider] : metadata_) {
        if (!provider) continue;
        BoxedValue v = provider(key);
        if (!std::holds_alternative<std::monostate>(v)) storage_->SetMetadata(key, std::move(v));
    }
}

// The metadata goes first, so that what is saved with the record also matches it.
void Store::Commit() {
    SetLocalMetadata();
    storage_->SaveAll();
}

// --- Dailies ---

IGameDaily* Store::GetDaily(const std::string& id) {
    auto it = memento_->daily.find(id);
    if (it == memento_->daily.end()) {
        Log::e("Daily {0} is unkown!", id);
        return nullptr;
    }
    return &it->second;
}

// True means that the reward was granted. A null daily, one of another class, or one with no
// reward due gives false. The grant and DoneRedeem are both saved before success is reported.
bool Store::RedeemDaily(IGameDaily* daily) {
    auto* d = dynamic_cast<GameDaily*>(daily);
    if (d == nullptr || !d->HaveReward()) return false;
    const std::string sku = d->RewardSku();
    IProduct* p = sku.empty() ? nullptr : FindProduct(sku);
    if (p == nullptr) {
        // Nothing to grant: the daily stays due rather than being spent on nothing.
        Log::w("Daily {0} has no reward product {1}", d->GetId(), sku);
        return false;
    }
    p->Activate(*memento_, true, analytics_);
    d->DoneRedeem();
    Commit();
    ReportSuccess(sku);
    return true;
}

void Store::ConsumeDaily(IGameDaily* daily) { ConsumeDaily(daily, {}, ""); }

void Store::ConsumeDaily(IGameDaily* daily,
                         const std::vector<std::pair<std::string, int>>& currencies,
                         const std::string& location) {
    auto* d = dynamic_cast<GameDaily*>(daily);
    // Checked before any payment, so a daily that is not due pays nothing. The daily's reward
    // product is not granted on this path; the listed currencies are paid instead, and one Commit
    // saves them together with the closed daily.
    if (d == nullptr || !d->HaveReward()) return;
    for (const auto& [type, count] : currencies) AddVC(type, count, location);
    d->DoneConsume();
    Commit();
}

// --- Timers ---

IGameTimer* Store::GetTimer(const std::string& id) {
    auto it = memento_->timers.find(id);
    if (it == memento_->timers.end()) {
        Log::e("Timer {0} is unkown!", id);
        return nullptr;
    }
    // The pointer leads into the saved record, so it must not be kept across ResetAll or Setup.
    return &it->second;
}

void Store::ResetGameTimer(IGameTimer* timer) {
    auto* t = dynamic_cast<GameTimer*>(timer);
    if (t == nullptr) return;
    t->Reset();
    // This lets CheckTimerLocks hand out another timer, just as a refill noticed by
    // UpdateAllTimersFullFlag does.
    memento_->allTimersFull = true;
}

void Store::AddFreeRound(IGameTimer* timer) {
    if (auto* t = dynamic_cast<GameTimer*>(timer)) t->AddFreeRound();
}

void Store::UpdateAllTimers() {
    for (auto& [id, timer] : memento_->timers) timer.UpdateTimer();
}

// Purchases in game currency pass true for resetTimer, and those from the platform store pass
// false. Several timers may share one unlock SKU, and all of them are unlocked.
void Store::CheckForTimerUnlock(const std::string& sku, bool resetTimer) {
    for (auto& [id, timer] : memento_->timers)
        if (timer.GetUnlockSku() == sku) timer.Unlocked(resetTimer);
}

// Unlocked timers are reset before they are disabled; locked ones are only disabled.
void Store::DisableAllGameTimers() {
    for (auto& [id, timer] : memento_->timers) {
        if (!timer.IsLocked()) timer.Reset();
        timer.Disable();
    }
}

void Store::ResetRentedTimers() {
    for (auto& [id, timer] : memento_->timers) timer.ResetRent();
}

// Clearing ignoreGameTimersActivation_ allows CheckTimerLocks one more activation in the next
// level. An extra-round flag that nobody has collected is lost here, so ResetAllTimersExtraRounds
// has to be called before this.
void Store::OnLevelEnded() {
    ignoreGameTimersActivation_ = false;
    if (disableTimers_) DisableAllGameTimers();
    gameTimersExtraRound_ = false;
    for (auto& [sku, product] : products_) product->ResetPriceFactor(1);
}

void Store::OnZoneEnded(bool resetTimers) {
    if (resetTimers && disableTimers_) {
        DisableAllGameTimers();
        gameTimersExtraRound_ = true;
    }
}

// Reading the flag also clears it, so a second call gives false until OnZoneEnded sets it again.
bool Store::ResetAllTimersExtraRounds() {
    if (!gameTimersExtraRound_) return false;
    gameTimersExtraRound_ = false;
    return true;
}

// One timer is enough to set the flag. It must be active and unlocked, have been used up, and have
// at least runsToActivate rounds again: if that is 2, a timer back at 1 round does not count yet.
// The marks are then cleared on all timers, so the same refill is not counted twice.
void Store::UpdateAllTimersFullFlag() {
    bool refill = false;
    for (auto& [id, timer] : memento_->timers) {
        if (timer.WasAllConsumed() && timer.RemainingRounds() >= runsToActivate &&
            !timer.IsLocked() && timer.IsActive()) {
            refill = true;
            break;
        }
    }
    if (!refill) return;
    memento_->allTimersFull = true;
    for (auto& [id, timer] : memento_->timers) timer.ResetWasAllConsumed();
    SetLocalMetadata();
}

// A locked or inactive timer does not count as consumed, even if it has no rounds.
bool Store::IsConsumed(const GameTimer& timer) {
    return timer.IsActive() && !timer.IsLocked() && !timer.HaveRounds();
}

// With no consumed timer nothing is unlocked and analytics is told false; when one is consumed but
// no unlock is allowed now, it is told true. forwardUnlocks_ overrides the need for a consumed
// timer, the need for full timers and the tutorial limit, but not ignoreGameTimersActivation_.
void Store::CheckTimerLocks() {
    bool anyConsumed = false;
    for (auto& [id, timer] : memento_->timers) anyConsumed = anyConsumed || IsConsumed(timer);
    if (!anyConsumed && !forwardUnlocks_) {
        if (analytics_ != nullptr) analytics_->NoMoreTimers(false);
        return;
    }
    // In the tutorial only the first unlock gets through: once firstTimerUnlocked is set, later
    // calls stop here unless forwardUnlocks_ is on.
    if (ignoreGameTimersActivation_ || !(memento_->allTimersFull || forwardUnlocks_) ||
        (inTutorial_ && memento_->firstTimerUnlocked && !forwardUnlocks_)) {
        if (analytics_ != nullptr) analytics_->NoMoreTimers(true);
        return;
    }
    if (randomUnlocks_)
        UnlockRandomTimer();
    else
        UnlockNextTimer(false);
}

void Store::UnlockNextTimer(bool forceUnlocked) {
    // Takes the first listed timer that exists and is not active. With the order a, b, c and a
    // already active, b is chosen. Clearing allTimersFull then makes the next unlock wait for
    // another refill.
    for (const std::string& id : unlockOrder_) {
        auto it = memento_->timers.find(id);
        if (it == memento_->timers.end() || it->second.IsActive()) continue;
        it->second.ActivateFreeSample();
        if (forceUnlocked) it->second.Unlocked(true);
        ignoreGameTimersActivation_ = true;
        memento_->allTimersFull = false;
        break;
    }
    // Set even when the list had nothing left to unlock.
    memento_->firstTimerUnlocked = true;
}

void Store::UnlockRandomTimer() {
    std::vector<GameTimer*> candidates;
    // Candidates are gathered first, so the pick cannot land on an active or unknown timer. When
    // there are none, no random number is drawn and the two flags that hold back further unlocks
    // stay as they were.
    for (const std::string& id : unlockOrder_) {
        auto it = memento_->timers.find(id);
        if (it != memento_->timers.end() && !it->second.IsActive())
            candidates.push_back(&it->second);
    }
    if (!candidates.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
        GameTimer& timer = *candidates[static_cast<size_t>(pick)];
        timer.ActivateFreeSample();
        if (forceActiveTimers_) StartPurchase(timer.GetUnlockSku());
        ignoreGameTimersActivation_ = true;
        memento_->allTimersFull = false;
    }
    memento_->firstTimerUnlocked = true;
}

// Activates one named timer whatever the unlock order says, and starts the purchase of its unlock
// product. An unknown or already active timer is left alone. With forceUnlocked the timer opens
// without waiting for the result of that purchase.
void Store::UnlockTimer(const std::string& timerId, bool forceUnlocked) {
    auto it = memento_->timers.find(timerId);
    if (it == memento_->timers.end() || it->second.IsActive()) return;
    GameTimer& timer = it->second;
    timer.ActivateFreeSample();
    StartPurchase(timer.GetUnlockSku());
    if (forceUnlocked) timer.Unlocked(true);
    ignoreGameTimersActivation_ = true;
    memento_->allTimersFull = false;
}

// Only active, unlocked timers count, so when there are none the answer is true.
bool Store::IsAllTimersFull() {
    for (auto& [id, timer] : memento_->timers)
        if (timer.IsActive() && !timer.IsLocked() && timer.IsWaitting()) return false;
    return true;
}

// As in IsAllTimersFull, the answer is true when no timer is active and unlocked, so it does not
// prove that any round was played.
bool Store::IsAllTimersConsumed() {
    for (auto& [id, timer] : memento_->timers)
        if (timer.IsActive() && !timer.IsLocked() && timer.HaveRounds()) return false;
    return true;
}

// The timers' waits overlap, so the longest one decides: 120 and 300 seconds give 300. Locked and
// inactive timers are asked too, and with no timers the result is 0.
int Store::SecondsForAllTimersFull() {
    int most = 0;
    for (auto& [id, timer] : memento_->timers) most = std::max(most, timer.SecondsTillFull());
    return most;
}

// --- Remote values ---

bool Store::UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                  const std::string& value) {
    // idx is the segment to handle here. Products, timers and dailies are passed idx + 2, because
    // the key and the id are used up by then. For the path batch, gems, low_batch_level and idx 0,
    // RemoteGemsBatch gets the third segment.
    if (idx >= path.size()) return false;
    const std::string& key = path[idx];
    const Internal::RemoteValue v(value);
    const bool hasNext = idx + 1 < path.size();
    if (key == "min_spent_no_ads" && !hasNext) return RemoteMinSpentNoAds(v);
    if (key == "force_active" && hasNext) return RemoteForceActive(path[idx + 1], v);
    if (key == "batch" && idx + 2 < path.size() && path[idx + 1] == "gems")
        return RemoteGemsBatch(path[idx + 2], v);
    if (key == "timer" && hasNext) {
        auto it = memento_->timers.find(path[idx + 1]);
        return it != memento_->timers.end() &&
               it->second.UpdateParamFromRemote(path, idx + 2, value);
    }
    if (key == "unlock_order" && hasNext) return RemoteUnlockOrder(path[idx + 1], v);
    if (key == "disable_timers" && !hasNext) {
        // The reader's answer is dropped, because a value of the wrong kind keeps the old setting
        // while the key itself was known. The new setting reaches the timers at the next Setup,
        // level end, or zone end that resets timers.
        v.ReadBool(key, disableTimers_);
        return true;
    }
    if (key == "product" && hasNext) {
        IProduct* p = FindProduct(path[idx + 1]);
        return p != nullptr && p->UpdateParamFromRemote(path, idx + 2, value);
    }
    if (key == "daily" && hasNext) {
        auto it = memento_->daily.find(path[idx + 1]);
        return it != memento_->daily.end() &&
               it->second.UpdateParamFromRemote(path, idx + 2, value);
    }
    return false;
}

// Needs a decimal: 5.0 is taken, while 5 is logged and ignored. A new threshold changes the ads
// flag at once, but is not saved here.
bool Store::RemoteMinSpentNoAds(const Internal::RemoteValue& v) {
    float minSpent = 0;
    if (v.ReadFloat("min_spent_no_ads", minSpent)) {
        minSpentForNoAds_ = minSpent;
        CheckForAdDisable();
    }
    return true;
}

bool Store::RemoteForceActive(const std::string& feature, const Internal::RemoteValue& v) {
    auto it = memento_->features.find(feature);
    // Remote values do not create features, so an unregistered one counts as an unknown path.
    if (it == memento_->features.end()) return false;
    bool on = false;
    // Remote values only switch features on.
    if (v.ReadBool("force_active", on) && on) it->second = true;
    return true;
}

bool Store::RemoteGemsBatch(const std::string& name, const Internal::RemoteValue& v) {
    // The name picks a field of the handler, and ReadInt writes straight into it, or leaves it
    // alone when the value is not an integer.
    int32_t* target = name == "low_batch_level"    ? &batchHandler_.lowBatchLevel
                      : name == "minutes_to_fill"  ? &batchHandler_.minutesToFill
                      : name == "batch_fill_count" ? &batchHandler_.batchFillCount
                                                   : nullptr;
    if (target == nullptr) return false;
    v.ReadInt(name, *target);
    return true;
}

bool Store::RemoteUnlockOrder(const std::string& indexText, const Internal::RemoteValue& v) {
    size_t index = 0;
    const char* end = indexText.data() + indexText.size();
    const auto [last, ec] = std::from_chars(indexText.data(), end, index);
    std::string timer;
    // The index must be digits to its very end: 2x stops early, and an empty text or -1 fails.
    // Unlike the other receivers here, this one also answers false for a value of the wrong kind.
    // The list has not been touched by then.
    if (ec != std::errc() || last != end || !v.ReadString("unlock_order", timer)) return false;
    // Taking the timer out first makes this a move, not a second entry, and the index counts in
    // the shortened list: with a, b, c, sending a to 2 gives b, c, a.
    unlockOrder_.erase(std::remove(unlockOrder_.begin(), unlockOrder_.end(), timer),
                       unlockOrder_.end());
    // An index past the end appends.
    unlockOrder_.insert(unlockOrder_.begin() +
                            static_cast<std::ptrdiff_t>(std::min(index, unlockOrder_.size())),
                        timer);
    return true;
}

} // namespace MarrowgateUtils

// --- Timer notifications ---

namespace MarrowgateUtils {

// Switching on only sets the flag; SetupNotifications does the scheduling. The choice is not saved
// here.
void Store::EnableNotifications(bool enable) {
    memento_->sendNotifications = enable;
    // Reminders switched off must not still arrive from an earlier close.
    if (!enable && notifications_ != nullptr) notifications_->CleanScheduledNotifications();
}

// Replaces the whole schedule on each run, so the old reminders are cleaned before new ones are
// set. With reminders off, timers disabled or no notification service, the schedule is left alone,
// and a count of 0 is still emitted.
void Store::SetupNotifications() {
    int32_t scheduled = 0;
    if (memento_->sendNotifications && !disableTimers_ && notifications_ != nullptr) {
        Log::d("Cleaning {0} notifications", pushNotifications_.size());
        notifications_->CleanScheduledNotifications();
        int32_t requestCode = 0;
        for (const TimerNotification& request : pushNotifications_) {
            // The code is the request's place in the list and moves on for skipped requests too,
            // so a request keeps its code whether or not those before it are scheduled.
            const int32_t code = requestCode++;
            if (!request.title) {
                Log::d("Timer notification not set... no text given for notification.");
                continue;
            }
            const int32_t seconds = request.SecondsTillNotification();
            if (seconds <= 0) {
                Log::d("Timer notification not set... all timers all full.");
                continue;
            }
            Log::d("Setting timer notification to {0} + {1} seconds", seconds, NOTIFICATION_DELAY);
            // Capped so that adding the delay cannot overflow: a wait of INT32_MAX seconds comes
            // out at exactly INT32_MAX after the addition.
            const int32_t due = std::min(seconds, INT32_MAX - NOTIFICATION_DELAY);
            notifications_->ScheduleLocalNotification(due + NOTIFICATION_DELAY, *request.title,
                                                      request.notificationText, code);
            ++scheduled;
        }
    }
    engine::Trace::Emit("NotificationsScheduled", {{"count", scheduled}});
}

} // namespace MarrowgateUtils

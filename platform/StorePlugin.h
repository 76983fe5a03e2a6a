#pragma once

#include <set>
#include <string>

#include "engine/Ref.h"
#include "platform/CallLog.h"
#include "platform/MessageQueue.h"

namespace engine {
class GameObject;
}

namespace platform {

// The maker's billing plugin class. Init is answered with one "SendProductListing" per
// registered product; a purchase with "SendProductActivation" and then "SendPurchaseSuccess",
// or with "SendPurchaseFailed"; a restore with "SendRestorePurchasesFinished" or
// "SendRestorePurchasesFailed".
class IStorePlugin {
public:
    virtual ~IStorePlugin() = default;
    virtual void RegisterProduct(const std::string& sku, bool consumable) = 0;
    virtual void Init() = 0;
    virtual bool IsReady() const = 0;
    virtual void StartPurchase(const std::string& sku) = 0;
    virtual void RestorePurchases() = 0;
    virtual bool IsFirstInstall() const = 0;
};

// How a billing stand-in answers a purchase: granted, refused, never answered (what a platform
// store that lost the request does), or as the player chooses in a purchase dialog.
enum class PurchaseAnswer { Approve, Refuse, Silent, Ask };

// No money changes hands on the desktop: every registered product is listed as free, a
// purchase of one is answered by `purchaseAnswer`, anything else refused, and there is never
// anything to restore. Asked, it shows the platform's purchase sheet over the game: buy, cancel
// or fail, each a tap away for a player and for an input script. Answers are messages, so they
// arrive on a later frame as the device's do.
class DesktopStore final : public IStorePlugin {
public:
    explicit DesktopStore(MessageSender send = MessageQueue::Sender()) : send_(std::move(send)) {}
    PurchaseAnswer purchaseAnswer = PurchaseAnswer::Ask;

    void RegisterProduct(const std::string& sku, bool) override { skus_.insert(sku); }
    void Init() override;
    bool IsReady() const override { return ready_; }
    void StartPurchase(const std::string& sku) override;
    void RestorePurchases() override { send_("SendRestorePurchasesFinished", ""); }
    bool IsFirstInstall() const override { return false; }

    // The purchase sheet's choice for the purchase it shows; nothing when none is shown.
    void Answer(PurchaseAnswer answer);

private:
    void ShowSheet(const std::string& sku);

    MessageSender send_;
    std::set<std::string> skus_;
    bool ready_ = false;
    int orders_ = 0;
    std::string asking_;
    engine::Ref<engine::GameObject> sheet_;
};

// Scripted billing for tests: records every call and answers purchases by `purchaseAnswer`.
class FakeStore final : public IStorePlugin, public CallLog {
public:
    using Answer = PurchaseAnswer;
    explicit FakeStore(MessageSender send = MessageQueue::Sender()) : send_(std::move(send)) {}
    Answer purchaseAnswer = Answer::Approve;
    bool ready = true;
    bool firstInstall = false;

    void RegisterProduct(const std::string& sku, bool consumable) override {
        Record("RegisterProduct", sku, consumable);
    }
    void Init() override { Record("Init"); }
    bool IsReady() const override {
        Record("IsReady");
        return ready;
    }
    void StartPurchase(const std::string& sku) override;
    void RestorePurchases() override {
        Record("RestorePurchases");
        send_("SendRestorePurchasesFinished", "");
    }
    bool IsFirstInstall() const override {
        Record("IsFirstInstall");
        return firstInstall;
    }

private:
    MessageSender send_;
    int orders_ = 0;
};

} // namespace platform

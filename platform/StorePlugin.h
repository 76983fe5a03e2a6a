#pragma once

#include <set>
#include <string>

#include "platform/CallLog.h"
#include "platform/MessageQueue.h"

namespace platform {

// The maker's billing plugin class. A purchase is answered with "SendProductActivation" and
// then "SendPurchaseSuccess", or with "SendPurchaseFailed"; a restore with
// "SendRestorePurchasesFinished" or "SendRestorePurchasesFailed".
class IStorePlugin {
public:
    virtual ~IStorePlugin() = default;
    virtual void RegisterProduct(const std::string& sku, bool consumable) = 0;
    virtual void Init() = 0;
    virtual bool IsReady() = 0;
    virtual void StartPurchase(const std::string& sku) = 0;
    virtual void RestorePurchases() = 0;
    virtual bool IsFirstInstall() = 0;
};

// No money changes hands on the desktop: a registered product is granted at once, anything
// else refused, and there is never anything to restore.
class DesktopStore final : public IStorePlugin {
public:
    explicit DesktopStore(MessageSender send = MessageQueue::Sender()) : send_(std::move(send)) {}
    void RegisterProduct(const std::string& sku, bool) override { skus_.insert(sku); }
    void Init() override { ready_ = true; }
    bool IsReady() override { return ready_; }
    void StartPurchase(const std::string& sku) override;
    void RestorePurchases() override { send_("SendRestorePurchasesFinished", ""); }
    bool IsFirstInstall() override { return false; }

private:
    MessageSender send_;
    std::set<std::string> skus_;
    bool ready_ = false;
    int orders_ = 0;
};

// Scripted billing for tests.
class FakeStore final : public IStorePlugin, public CallLog {
public:
    enum class Answer { Approve, Refuse, Silent };
    explicit FakeStore(MessageSender send = MessageQueue::Sender()) : send_(std::move(send)) {}
    Answer purchaseAnswer = Answer::Approve;
    bool ready = true;
    bool firstInstall = false;

    void RegisterProduct(const std::string& sku, bool consumable) override {
        Record("RegisterProduct", sku, consumable);
    }
    void Init() override { Record("Init"); }
    bool IsReady() override {
        Record("IsReady");
        return ready;
    }
    void StartPurchase(const std::string& sku) override;
    void RestorePurchases() override {
        Record("RestorePurchases");
        send_("SendRestorePurchasesFinished", "");
    }
    bool IsFirstInstall() override {
        Record("IsFirstInstall");
        return firstInstall;
    }

private:
    MessageSender send_;
};

} // namespace platform

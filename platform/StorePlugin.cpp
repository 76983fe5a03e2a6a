/*
 * Answers purchases by sending messages through `send_`, either at once from a preset answer or
 * after the player taps a button on a sheet built in code. A purchase on the desktop store goes
 * from StartPurchase to ShowSheet, and the tapped button calls Answer, which closes the sheet and
 * passes the outcome to Reply. `asking_` links these steps: it holds the sku while the sheet is
 * open and is empty otherwise. The scripted store skips the sheet and goes straight to Reply.
 */
#include "platform/StorePlugin.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/UICanvas.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"

namespace platform {

namespace {
// Anything other than Silent or Refuse is granted here. DesktopStore handles Ask before it gets
// this far, while a FakeStore set to Ask grants the purchase.
void Reply(const MessageSender& send, PurchaseAnswer answer, const std::string& sku,
           const std::string& orderId) {
    if (answer == PurchaseAnswer::Silent) return;
    if (answer == PurchaseAnswer::Refuse) {
        send("SendPurchaseFailed", sku);
        return;
    }
    // The activation comes first, so balances are settled when the success is raised.
    send("SendProductActivation", nlohmann::json{{"sku", sku},
                                                 {"active", true},
                                                 {"restoring", false},
                                                 {"orderId", orderId},
                                                 {"storeName", "desktop"}}
                                      .dump());
    send("SendPurchaseSuccess", sku);
}
} // namespace

// Sends one listing per distinct sku, since `skus_` is a set. A product registered after this call
// can be bought, but is listed only when Init runs again.
void DesktopStore::Init() {
    ready_ = true;
    for (const std::string& sku : skus_) {
        send_("SendProductListing", nlohmann::json{{"sku", sku},
                                                   {"displayPrice", "Free"},
                                                   {"price", 0.0},
                                                   {"currency", "USD"},
                                                   {"storeCountry", "desktop"}}
                                        .dump());
    }
}

void DesktopStore::StartPurchase(const std::string& sku) {
    // One sheet at a time, as on a device: a second purchase while one is asked is refused.
    if (!ready_ || skus_.count(sku) == 0 || !asking_.empty()) {
        // The failure names the newly requested sku. A sheet already open for another purchase
        // stays up and can still be answered.
        send_("SendPurchaseFailed", sku);
        return;
    }
    if (purchaseAnswer == PurchaseAnswer::Ask) {
        asking_ = sku;
        ShowSheet(sku);
        return;
    }
    // The counter goes up whatever the answer, so order ids are unique within this object but may
    // have gaps: after one refused purchase, the first granted one is "desktop.2".
    Reply(send_, purchaseAnswer, sku, "desktop." + std::to_string(++orders_));
}

// Does nothing when no purchase is pending, so a second tap can't answer the same purchase twice.
void DesktopStore::Answer(PurchaseAnswer answer) {
    if (asking_.empty()) return;
    const std::string sku = std::move(asking_);
    // A moved-from string has no guaranteed content, and StartPurchase takes an empty `asking_` to
    // mean that no sheet is open, so it is cleared explicitly.
    asking_.clear();
    if (sheet_ != nullptr) engine::Destroy(sheet_.get());
    sheet_ = nullptr;
    // Cancelled and failed purchases reach the game alike, as the device reports them.
    Reply(send_, answer == PurchaseAnswer::Approve ? answer : PurchaseAnswer::Refuse, sku,
          "desktop." + std::to_string(++orders_));
}

namespace {

// Both anchors sit at the parent's centre, so `at` is an offset from that centre and `size` is the
// full size, whatever the parent measures.
engine::RectTransform* Rect(engine::GameObject* go, engine::Transform* parent, engine::Vector2 at,
                            engine::Vector2 size) {
    go->transform()->SetParent(parent, false);
    auto* rect = engine::RectTransform::Require(go);
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetAnchoredPosition(at);
    rect->SetSizeDelta(size);
    return rect;
}

engine::Text* SheetText(engine::Transform* parent, const std::string& text, int size,
                        engine::Vector2 at, engine::Vector2 box, engine::Color color) {
    engine::GameObject* go = engine::GameObject::Create("Text");
    Rect(go, parent, at, box);
    auto* label = go->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    // The label lies over its button, so it must let taps through to it.
    label->SetRaycastTarget(false);
    return label;
}

} // namespace

// The platform's own sheet, in the platform's words: it is not the game's and is not localised.
void DesktopStore::ShowSheet(const std::string& sku) {
    engine::GameObject* root = engine::GameObject::Create("DesktopPurchaseSheet");
    auto* canvas = root->AddComponent<engine::Canvas>();
    // Over the game's interface, under the scene-change curtain.
    canvas->SetSortingOrder(90);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({540, 960});
    scaler->SetMatchWidthOrHeight(0.5f);
    root->AddComponent<engine::GraphicRaycaster>();
    auto* full = engine::RectTransform::Require(root);
    full->SetAnchorMin({0, 0});
    full->SetAnchorMax({1, 1});

    engine::GameObject* dim = engine::GameObject::Create("Dim");
    // Much larger than the 540 by 960 reference, so the dimming still covers a canvas of other
    // proportions.
    Rect(dim, root->transform(), {0, 0}, {2000, 2000});
    dim->AddComponent<engine::Image>()->SetColor(engine::Color::FromRgb(0x000000, 0.6f));

    engine::GameObject* panel = engine::GameObject::Create("Panel");
    Rect(panel, root->transform(), {0, -200}, {500, 360});
    panel->AddComponent<engine::Image>()->SetColor(engine::Color::FromRgb(0xF4F4F4));
    const engine::Color ink = engine::Color::FromRgb(0x202020);
    SheetText(panel->transform(), "Desktop store", 30, {0, 140}, {460, 44}, ink);
    SheetText(panel->transform(), sku, 22, {0, 90}, {460, 36}, ink);
    SheetText(panel->transform(), "No money changes hands here.", 20, {0, 50}, {460, 32}, ink);

    struct Choice {
        const char* name;
        const char* caption;
        PurchaseAnswer answer;
        engine::Vector2 at;
        uint32_t color;
    };
    // Cancel and Fail stand 220 units apart and are 200 wide, which leaves a gap of 20. The row
    // above is 90 higher with buttons 70 tall, again leaving 20.
    const Choice choices[] = {
        {"Buy", "Buy", PurchaseAnswer::Approve, {0, -20}, 0x34A853},
        {"Cancel", "Cancel", PurchaseAnswer::Refuse, {-110, -110}, 0x9E9E9E},
        {"Fail", "Fail", PurchaseAnswer::Refuse, {110, -110}, 0xEA4335},
    };
    for (const Choice& c : choices) {
        engine::GameObject* go = engine::GameObject::Create(c.name);
        Rect(go, panel->transform(), c.at, {200, 70});
        go->AddComponent<engine::Image>()->SetColor(engine::Color::FromRgb(c.color));
        auto* button = go->AddComponent<engine::Button>();
        // Copied so that the listener keeps its own value, because `c` is gone once the loop ends.
        const PurchaseAnswer answer = c.answer;
        button->onClick.AddListener([this, answer] { Answer(answer); }, button);
        SheetText(go->transform(), c.caption, 28, {0, 0}, {200, 70},
                  engine::Color::FromRgb(0xFFFFFF));
    }
    // A scene change must not take the sheet and leave the purchase unanswered.
    engine::DontDestroyOnLoad(root);
    // Kept so that Answer can destroy the sheet, which no scene change will do.
    sheet_ = root;
}

// Answers any sku, registered or not, and without looking at `ready`.
void FakeStore::StartPurchase(const std::string& sku) {
    Record("StartPurchase", sku);
    Reply(send_, purchaseAnswer, sku, "fake." + std::to_string(++orders_));
}

} // namespace platform

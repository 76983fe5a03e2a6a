/*
 * Builds an overlay in code that lists game-design values by tab and page and lets them be
 * stepped. Open creates it and hands it to the registry. Tabs and fields come in through AddTab,
 * ClearTabPanel and AddInputField, and taps go out through callbacks_. Changes to the lists, the
 * page or a value only set dirty_; LateUpdate then rebuilds the tab bar and the rows from the
 * stored data, so the widgets hold no values of their own.
 */
#include "ui/DesignOverlayScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UICanvas.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"

using MarrowgateUtils::GameDesignEnumValue;
using MarrowgateUtils::GameDesignValue;
using MarrowgateUtils::GameDesignValueText;

namespace {

// The layout numbers below are in this space, which the canvas scaler fits to the real screen.
constexpr engine::Vector2 REFERENCE{540, 960};
constexpr int SORTING_ORDER = 30000; // over every screen of the game
const engine::Color PANEL{0.08f, 0.1f, 0.14f, 0.92f};
const engine::Color BUTTON{0.25f, 0.32f, 0.45f, 1};
const engine::Color CHOSEN{0.85f, 0.55f, 0.15f, 1};

// Both anchors sit on one point, so the size delta is the full size and the position is an offset
// from that point.
engine::RectTransform* Rect(const char* name, engine::Transform* parent, engine::Vector2 anchor,
                            engine::Vector2 position, engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    engine::RectTransform* rect = engine::RectTransform::Require(go);
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

engine::Text* Label(engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 position,
                    engine::Vector2 size, const std::string& text, int fontSize,
                    engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
    auto* label =
        Rect("Label", parent, anchor, position, size)->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(engine::Color::white());
    label->SetAlignment(align);
    // Lets a tap on a button's caption fall through to the button's image.
    label->SetRaycastTarget(false);
    return label;
}

engine::Button* MakeButton(engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size, const std::string& text,
                           engine::Color color, std::function<void()> onClick) {
    engine::RectTransform* rect = Rect("Button", parent, anchor, position, size);
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    image->SetColor(color);
    auto* button = rect->gameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    button->onClick.AddListener(std::move(onClick));
    Label(rect->transform(), {0.5f, 0.5f}, {0, 0}, size, text, 14,
          engine::TextAnchor::MiddleCenter);
    return button;
}

// One step of a value up or down; the value itself when its kind has no steps.
GameDesignValue Stepped(const GameDesignValue& value, int direction) {
    // std::visit needs an overload for every kind the value can hold. d is the direction, +1 or -1
    // from the buttons.
    struct StepBy {
        int d;
        GameDesignValue operator()(float f) const {
            // A tenth of the value, or 0.1 when it is below 1 in size: 50 goes to 55 and 0.5 to
            // 0.6. Down doesn't exactly undo up, as 55 goes back to 49.5.
            const float step = std::abs(f) >= 1 ? std::abs(f) * 0.1f : 0.1f;
            return f + static_cast<float>(d) * step;
        }
        GameDesignValue operator()(double v) const {
            const double step = std::abs(v) >= 1 ? std::abs(v) * 0.1 : 0.1;
            return v + d * step;
        }
        GameDesignValue operator()(int32_t i) const {
            // Widened to 64 bits, so neither the absolute value of INT32_MIN nor the sum can
            // overflow before the clamp. 25 moves by 2, and 7 by the minimum of 1.
            const int64_t step = std::max<int64_t>(1, std::abs(int64_t{i}) / 10);
            return static_cast<int32_t>(std::clamp<int64_t>(i + d * step, INT32_MIN, INT32_MAX));
        }
        GameDesignValue operator()(int64_t i) const {
            // INT64_MIN has no positive counterpart, so std::abs is kept away from it and the step
            // is 1.
            const int64_t step = std::max<int64_t>(1, i == INT64_MIN ? 1 : std::abs(i) / 10);
            // With no wider type to clamp in, the limit is tested before adding; a value closer to
            // it than one step stays put.
            if (d > 0 && i > INT64_MAX - step) return i;
            if (d < 0 && i < INT64_MIN + step) return i;
            return i + d * step;
        }
        GameDesignValue operator()(bool b) const { return !b; }
        GameDesignValue operator()(const GameDesignEnumValue& e) const {
            if (e.type == nullptr || e.type->members.empty()) return e;
            const auto& members = e.type->members;
            size_t at = 0;
            while (at < members.size() && members[at].second != e.value) ++at;
            const size_t n = members.size();
            // Wraps both ways. Adding n - 1 is a step back that never drops below zero in unsigned
            // arithmetic: with 3 members, down from 0 is (0 + 3 + 2) % 3 = 2. A value that matches
            // no member goes to the first one.
            const size_t next = at >= n ? 0 : (at + n + static_cast<size_t>(d > 0 ? 1 : n - 1)) % n;
            return GameDesignEnumValue{e.type, members[next].second};
        }
        GameDesignValue operator()(const std::string& s) const { return s; }
        GameDesignValue operator()(const engine::Vector2& v) const { return v; }
        GameDesignValue operator()(const engine::Vector3& v) const { return v; }
        GameDesignValue operator()(const MarrowgateUtils::Range& r) const { return r; }
    };
    return std::visit(StepBy{direction}, value);
}

// Tells Redraw which rows get - and + buttons. Keep it in line with the overloads above that
// return their input unchanged.
bool Steps(const GameDesignValue& value) {
    return !std::holds_alternative<std::string>(value) &&
           !std::holds_alternative<engine::Vector2>(value) &&
           !std::holds_alternative<engine::Vector3>(value) &&
           !std::holds_alternative<MarrowgateUtils::Range>(value);
}

} // namespace

DesignOverlayScreen* DesignOverlayScreen::Open() {
    // An overlay already up is returned as it is, so repeated calls don't stack copies.
    if (auto* open = engine::FindObjectOfType<DesignOverlayScreen>(); open != nullptr) return open;
    // Asked before GetInstance, which would make a hub if there were none.
    if (!MarrowgateUtils::Services::FullInitReady()) return nullptr;
    MarrowgateUtils::RemoteGameDesignParamsHolder* registry =
        MarrowgateUtils::Services::GetInstance().GetGameDesignParams();
    if (registry == nullptr) return nullptr;
    auto* overlay =
        engine::GameObject::Create("DesignOverlay")->AddComponent<DesignOverlayScreen>();
    overlay->Build();
    registry->OpenGameDesignOverlay(*overlay);
    // Looked at again after the handover, so the caller gets null instead of an overlay without an
    // object.
    return overlay != nullptr && overlay->gameObject() != nullptr ? overlay : nullptr;
}

void DesignOverlayScreen::Build() {
    engine::GameObject* go = gameObject();
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(SORTING_ORDER);
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(REFERENCE);
    scaler->SetMatchWidthOrHeight(0.5f);
    go->AddComponent<engine::GraphicRaycaster>();
    engine::RectTransform::Require(go);
    engine::RectTransform* panel = Rect("Panel", go->transform(), {0.5f, 0.5f}, {0, 0}, REFERENCE);
    panel->gameObject()->AddComponent<engine::Image>()->SetColor(PANEL);
    engine::Transform* p = panel->transform();
    title_ = Label(p, {0.5f, 1}, {0, -22}, {500, 30}, "Game design", 18,
                   engine::TextAnchor::MiddleCenter);
    tabBar_ = Rect("Tabs", p, {0.5f, 1}, {0, -115}, {520, 150});
    rows_ = Rect("Rows", p, {0.5f, 0.5f}, {0, -20}, {520, 560});
    const float y = 40;
    // Both page buttons may ask for a page out of range; ShowPage clamps it.
    MakeButton(p, {0.5f, 0}, {-225, y}, {80, 44}, "<", BUTTON, [this] { ShowPage(page_ - 1); });
    MakeButton(p, {0.5f, 0}, {-135, y}, {80, 44}, ">", BUTTON, [this] { ShowPage(page_ + 1); });
    MakeButton(p, {0.5f, 0}, {-35, y}, {100, 44}, "Apply", CHOSEN, [this] { ApplyValues(); });
    MakeButton(p, {0.5f, 0}, {70, y}, {90, 44}, "Reset", BUTTON, [this] { ResetToDefaults(); });
    MakeButton(p, {0.5f, 0}, {165, y}, {80, 44}, "Export", BUTTON, [this] { Export(); });
    MakeButton(p, {0.5f, 0}, {238, y}, {50, 44}, "X", BUTTON, [this] { CloseOverlay(); });
}

void DesignOverlayScreen::AddTab(const std::string& name) {
    tabs_.push_back(name);
    dirty_ = true;
}

// A non-empty default sticks: once stored as the current tab, it is returned whatever default
// later calls pass.
std::string DesignOverlayScreen::GetCurrentTab(const std::string& defaultTab) {
    if (currentTab_.empty()) currentTab_ = defaultTab;
    return currentTab_;
}

// The tabs and the current tab stay. The page goes back to the first, as the old number could lie
// past the end of the new list.
void DesignOverlayScreen::ClearTabPanel() {
    fields_.clear();
    page_ = 0;
    dirty_ = true;
}

void DesignOverlayScreen::AddInputField(const std::string& name, const GameDesignValue& value,
                                        const std::string& folder) {
    fields_.push_back({name, folder, value});
    dirty_ = true;
}

// Doesn't set dirty_ itself; the redraw comes when the callback clears or adds fields.
void DesignOverlayScreen::ChooseTab(const std::string& tab) {
    currentTab_ = tab;
    if (callbacks_ != nullptr) callbacks_->OverlayOnTabChanged(*this, tab);
}

void DesignOverlayScreen::ShowPage(int page) {
    // Rounds up, so a part-filled page counts, and an empty list still has one page. If a page
    // held 8 rows, 17 fields would give (17 + 7) / 8 = 3.
    const int pages =
        std::max(1, static_cast<int>((fields_.size() + ROWS_PER_PAGE - 1) / ROWS_PER_PAGE));
    page_ = std::clamp(page, 0, pages - 1);
    dirty_ = true;
}

void DesignOverlayScreen::Step(size_t field, int direction) {
    // Buttons live until the next redraw, so one can still carry an index from a list that has
    // since been cleared.
    if (field >= fields_.size()) return;
    Field& f = fields_[field];
    // Stored before it is reported, so the redraw shows the new value even with no callbacks set.
    f.value = Stepped(f.value, direction);
    if (callbacks_ != nullptr) callbacks_->OverlayOnValueUpdate(*this, f.name, f.value);
    dirty_ = true;
}

void DesignOverlayScreen::ApplyValues() {
    if (callbacks_ != nullptr) callbacks_->OverlayOnApplyValues(*this);
}

void DesignOverlayScreen::ResetToDefaults() {
    if (callbacks_ != nullptr) callbacks_->OverlayOnResetToDefaults(*this);
}

void DesignOverlayScreen::Export() {
    if (callbacks_ != nullptr) callbacks_->OverlayOnSendMail(*this);
}

void DesignOverlayScreen::CloseOverlay() {
    // Dropped first, so a tap that arrives before the object is gone reports nothing.
    callbacks_ = nullptr;
    engine::Destroy(gameObject());
}

// Filling a tab with many fields costs one rebuild per frame instead of one per field, and a
// stepping button isn't destroyed from inside its own click handler.
void DesignOverlayScreen::LateUpdate() {
    if (dirty_) Redraw();
}

void DesignOverlayScreen::Redraw() {
    dirty_ = false;
    if (tabBar_ == nullptr || rows_ == nullptr) return;
    // Children are taken from the last to the first, so a removal can't shift the indices still to
    // come.
    for (engine::Transform* t : {tabBar_->transform(), rows_->transform()})
        for (int i = t->childCount() - 1; i >= 0; --i)
            engine::Destroy(t->GetChild(i)->gameObject());
    // The tabs, four to a row.
    for (size_t i = 0; i < tabs_.size(); ++i) {
        // Columns sit 130 apart around the centre and rows 36 apart: the sixth tab, i = 5, lands
        // at x -65, y 19.
        const float x = -195 + 130 * static_cast<float>(i % 4);
        const float y = 55 - 36 * static_cast<float>(i / 4);
        // The handler keeps its own copy, as a later AddTab can move the strings in tabs_.
        const std::string tab = tabs_[i];
        MakeButton(tabBar_->transform(), {0.5f, 0.5f}, {x, y}, {124, 32}, tab,
                   tab == currentTab_ ? CHOSEN : BUTTON, [this, tab] { ChooseTab(tab); });
    }
    const size_t first = static_cast<size_t>(page_) * ROWS_PER_PAGE;
    // i counts through the whole list, not the page, so the handlers below can pass it straight to
    // Step; i - first is the row on the page.
    for (size_t i = first; i < fields_.size() && i < first + ROWS_PER_PAGE; ++i) {
        const Field& f = fields_[i];
        // The top row is at 250 and each next one 54 lower, so the third is at 142.
        const float y = 250 - 54 * static_cast<float>(i - first);
        const std::string name = f.folder.empty() ? f.name : f.folder + " / " + f.name;
        Label(rows_->transform(), {0.5f, 0.5f}, {-60, y + 10}, {400, 22}, name, 12);
        Label(rows_->transform(), {0.5f, 0.5f}, {-60, y - 12}, {400, 22},
              GameDesignValueText(f.value), 15);
        if (!Steps(f.value)) continue;
        MakeButton(rows_->transform(), {0.5f, 0.5f}, {180, y}, {44, 40}, "-", BUTTON,
                   [this, i] { Step(i, -1); });
        MakeButton(rows_->transform(), {0.5f, 0.5f}, {232, y}, {44, 40}, "+", BUTTON,
                   [this, i] { Step(i, +1); });
    }
    // The same sum as in ShowPage; the two must agree, or the title would name a page count that
    // can't be reached.
    const int pages =
        std::max(1, static_cast<int>((fields_.size() + ROWS_PER_PAGE - 1) / ROWS_PER_PAGE));
    if (title_ != nullptr)
        title_->SetText("Game design: " + currentTab_ + " (page " + std::to_string(page_ + 1) +
                        " of " + std::to_string(pages) + ")");
}

void DesignOverlayOpener::Update() {
#ifndef NDEBUG
    // Compiled in only without NDEBUG; with it, Update does nothing.
    if (engine::Input::GetKeyDown(engine::KeyCode::F2)) DesignOverlayScreen::Open();
#endif
}

/*
 * Runs the defend HUD from two sources: routines begun in Start, which translate the texts and
 * time the tip, and combo events, which make a floating text each. Hits and misses differ only in
 * words and colours and share one path that takes a label from the pool, places it and fills it.
 * The event handlers stay registered from Awake to OnDestroy.
 */
#include "defend/DefendUIPanel.h"

#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "services/I18NSupport.h"
#include "services/Services.h"
#include "ui/UIText.h"

using MarrowgateUtils::Services;

void DefendUIPanel::Awake() {
    entering_ = true;
    GameEventDispatcher::OnComboHit.Add(this, &DefendUIPanel::HandleComboHit);
    GameEventDispatcher::OnComboMiss.Add(this, &DefendUIPanel::HandleComboMiss);
}

void DefendUIPanel::OnDestroy() {
    // Must mirror Awake, or the dispatcher would go on calling a destroyed panel.
    GameEventDispatcher::OnComboHit.Remove(this, &DefendUIPanel::HandleComboHit);
    GameEventDispatcher::OnComboMiss.Remove(this, &DefendUIPanel::HandleComboMiss);
}

void DefendUIPanel::Start() {
    StartRoutine(Localize());
    StartRoutine(ShowTip());
}

engine::Routine DefendUIPanel::Localize() {
    // Waits on the running initialisation if there is one, then polls every 0.1 s until the
    // services report ready.
    if (!Services::GetInstance().InitReady()) {
        engine::RoutineHandle wait = Services::WaitForInit();
        if (wait.IsRunning()) co_await wait;
        while (!Services::GetInstance().InitReady()) co_await engine::WaitForSeconds(0.1f);
    }
    // The keys are overwritten in place, so a combo text made before this point, or without a
    // localisation service, shows the raw key.
    if (MarrowgateUtils::II18NSupport* i18n = Services::GetInstance().GetI18NSupport()) {
        hitFormat = i18n->LocalizeString(hitFormat);
        miss = i18n->LocalizeString(miss);
    }
}

engine::Routine DefendUIPanel::ShowTip() {
    if (tip != nullptr) tip->SetActive(true);
    // The wait runs even without a tip object, so Entering() holds for tipLifetime either way.
    co_await engine::WaitForSeconds(tipLifetime);
    if (tip != nullptr) tip->SetActive(false);
    entering_ = false;
}

engine::GameObject* DefendUIPanel::GenerateComboText(const std::string& text,
                                                     engine::Color textColor,
                                                     engine::Color backgroundColor) {
    if (uiTextTemplate == nullptr) return nullptr;
    engine::GameObject* label = Pool::Instantiate(*uiTextTemplate);
    if (label == nullptr) return nullptr;
    if (comboParent != nullptr) {
        // Quick hits come faster than a text rises out of the way: the texts still showing step
        // up by one text's height, so the newest reads at the usual place and none covers another.
        auto* rect = label->GetComponent<engine::RectTransform>();
        // With a sizeDelta height of 30, older texts at y 0 and 30 move to 30 and 60. Inactive
        // children are left alone, and the label itself is skipped in case it already sits under
        // comboParent.
        if (rect != nullptr) {
            rect->SetAnchoredPosition({0, 0});
            const float step = rect->sizeDelta().y;
            for (int i = 0; i < comboParent->childCount(); ++i) {
                engine::GameObject* older = comboParent->GetChild(i)->gameObject();
                auto* olderRect = older->GetComponent<engine::RectTransform>();
                if (older == label || !older->activeSelf() || olderRect == nullptr) continue;
                olderRect->SetAnchoredPosition(olderRect->anchoredPosition() +
                                               engine::Vector2{0, step});
            }
        }
        label->transform()->SetParent(comboParent.get(), false);
    }
    // Set after the parenting, so the label ends at scale 1 whatever it had before.
    label->transform()->SetLocalScale({1, 1, 1});
    if (auto* words = label->GetComponent<UIText>()) {
        words->SetText(text);
        words->SetTextColor(textColor);
        words->SetBackgroundColor(backgroundColor);
    }
    return label;
}

void DefendUIPanel::HandleComboHit(int combo) {
    GenerateComboText(engine::Format(hitFormat, combo), {0, 0, 0, 1}, {1, 1, 1, 1});
}

void DefendUIPanel::HandleComboMiss(int /*combo*/) {
    GenerateComboText(miss, {1, 0, 0, 1}, {0, 0, 0, 1});
}

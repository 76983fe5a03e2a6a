/*
 * Keeps the list of lifted objects and switches its own collider and sprite with it. Add attaches
 * an OverlayObject, which does the lifting. AutoRemove on that component calls back into Remove
 * here, which drops the entry and, through Refresh, turns the overlay off once the list is empty.
 */
#include "ui/OverlayScreen.h"

#include <algorithm>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "ui/OverlayObject.h"

void OverlayScreen::Awake() {
    Singleton<OverlayScreen>::Awake();
    if (IsDuplicate()) return;
    if (coll == nullptr) coll = GetComponent<engine::Collider>();
    if (sRend == nullptr) sRend = GetComponent<engine::SpriteRenderer>();
    SetOn(false);
}

void OverlayScreen::SetOn(bool on) {
    if (coll != nullptr) coll->SetEnabled(on);
    if (sRend != nullptr) sRend->SetEnabled(on);
    isEnabled_ = on;
}

void OverlayScreen::Refresh() {
    // References to destroyed objects read as null; left in the list, they would keep the overlay
    // on.
    std::erase_if(objects, [](const auto& o) { return o == nullptr; });
    SetOn(!objects.empty());
}

void OverlayScreen::Add(engine::GameObject* go) {
    // An object already lifted is not lifted twice: a second Initialize would record the lifted
    // values as the originals.
    if (go != nullptr && go->GetComponent<OverlayObject>() == nullptr) {
        auto* lifted = go->AddComponent<OverlayObject>();
        lifted->Initialize(this);
        objects.emplace_back(lifted);
    }
    SetOn(true);
}

void OverlayScreen::PrematureRemove(engine::GameObject* go) {
    if (go != nullptr) {
        auto* lifted = go->GetComponent<OverlayObject>();
        // The search is finished before AutoRemove is called, because that erases from objects.
        bool held = std::any_of(objects.begin(), objects.end(),
                                [lifted](const auto& o) { return o.get() == lifted; });
        if (lifted != nullptr && held) lifted->AutoRemove();
    }
    Refresh();
}

void OverlayScreen::Remove(engine::GameObject* go) {
    Remove(go != nullptr ? go->GetComponent<OverlayObject>() : nullptr);
}

void OverlayScreen::Remove(OverlayObject* oo) {
    if (oo != nullptr) {
        auto it = std::find_if(objects.begin(), objects.end(),
                               [oo](const auto& o) { return o.get() == oo; });
        if (it != objects.end()) objects.erase(it);
    }
    Refresh();
}

const std::string& OverlayScreen::GetSortingLayerName() const {
    static const std::string none = "Default";
    // The result is a reference, so the fallback name must outlive the call.
    return sRend != nullptr ? sRend->sortingLayerName() : none;
}

int OverlayScreen::GetSortingOrder() const { return sRend != nullptr ? sRend->sortingOrder() : 0; }

void OverlayScreen::OnPointerClick(engine::PointerEventData&) {
    // Calling an empty std::function throws, and callers may have cleared this one.
    if (OnClick) OnClick();
}

/*
 * Shows the difficulty level in one text and spawns a short-lived label for a change. The level
 * comes from the game manager once progress has loaded, and afterwards from the change event
 * itself. Start subscribes both handlers and OnDestroy removes them, with listening_ linking the
 * two.
 */
#include "core/DificultyUI.h"

#include <string>

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/UIGraphics.h"
#include "ui/UIText.h"

void DificultyUI::Start() {
    GameEventDispatcher::OnProgressLoaded.Add(this, &DificultyUI::OnProgressLoaded);
    GameEventDispatcher::OnDifficultyChanged.Add(this, &DificultyUI::OnDifficultyChanged);
    listening_ = true;
}

void DificultyUI::OnDestroy() {
    // An object destroyed before its Start ran has no subscription to remove.
    if (!listening_) return;
    GameEventDispatcher::OnProgressLoaded.Remove(this, &DificultyUI::OnProgressLoaded);
    GameEventDispatcher::OnDifficultyChanged.Remove(this, &DificultyUI::OnDifficultyChanged);
}

void DificultyUI::OnProgressLoaded() {
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && diffLevelText != nullptr)
        diffLevelText->SetText(std::to_string(manager->DifficultyLevel()));
}

void DificultyUI::OnDifficultyChanged(int difficultyLvl, int change) {
    if (diffLevelText != nullptr) diffLevelText->SetText(std::to_string(difficultyLvl));
    // The level text is already up to date here; a missing template costs only the label.
    if (diffChgUITextTemplate == nullptr) return;
    engine::GameObject* label = diffChgUITextTemplate->Instantiate(changeTextsParent.get());
    if (label == nullptr) return;
    // A negative change brings its own minus sign.
    const std::string text = (change > 0 ? " +" : " ") + std::to_string(change);
    auto* caption = label->GetComponent<UIText>();
    if (caption == nullptr) return;
    // A change of 2 reads " +2", -1 reads " -1" and 0 reads " 0".
    caption->SetText(text);
    caption->SetTextColor(engine::Color::black());
    caption->SetBackgroundColor(engine::Color::white());
}

/*
 * Has the controls below a group ask it again when it changes, updating applies_ or the flag
 * before that walk reads them.
 */
#include "engine/UICanvasGroup.h"

#include "engine/UIControls.h"

namespace engine {

void CanvasGroup::OnEnable() {
    applies_ = true;
    Selectable::GroupsChangedAbove(transform());
}

void CanvasGroup::OnDisable() {
    applies_ = false;
    Selectable::GroupsChangedAbove(transform());
}

void CanvasGroup::Change(bool& flag, bool value) {
    if (flag == value) return;
    flag = value;
    Selectable::GroupsChangedAbove(transform());
}

} // namespace engine

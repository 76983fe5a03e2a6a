#pragma once

#include <vector>

#include "core/Singleton.h"
#include "engine/Ref.h"

// The factory of interface widgets on the main UI canvas, and the screen lock.
class UIWidgetMaker : public Singleton<UIWidgetMaker> {
public:
    // true puts a touch-blocking panel in front of the interface (they stack); false takes the
    // newest one away.
    void LockScreen(bool locked);
    bool IsScreenLocked() const { return lockCount_ > 0; }
    // The scene-change curtain, which outlives the scene change.
    void MakeTransition() {}

private:
    int lockCount_ = 0;
};

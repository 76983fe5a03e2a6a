#include "ui/UIWidgetMaker.h"

void UIWidgetMaker::LockScreen(bool locked) {
    if (locked) {
        ++lockCount_;
    } else if (lockCount_ > 0) {
        --lockCount_;
    }
}

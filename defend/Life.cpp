#include "defend/Life.h"

bool Life::Die(bool killed) {
    if (dead_) return false;
    dead_ = true;
    OnDeath.Raise(gameObject(), killed);
    return true;
}

#pragma once

#include "core/Singleton.h"

class Bullet;

// The combo counter of the defend phase.
// Not built yet: the combo count, its labels and the miss rule; hits and deaths are only taken.
class ComboController : public Singleton<ComboController> {
public:
    static void Hit() {}
    static void EvaluateDeathBullet(Bullet* /*bullet*/) {}
};

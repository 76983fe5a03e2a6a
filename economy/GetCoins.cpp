/*
 * Plays a burst of currency effects: GiveCoins lays out the row and starts Burst, which spawns one
 * effect per offset and then returns the object to the pool. PoolOnDestroy stops a burst that is
 * still running.
 */
#include "economy/GetCoins.h"

#include "core/CameraController.h"
#include "core/Utils.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"

std::vector<engine::Vector3> GetCoins::RowOffsets(int32_t n, float spawningWidth) {
    std::vector<engine::Vector3> offsets;
    if (n <= 0) return offsets;
    offsets.reserve(static_cast<size_t>(n));
    const float step = spawningWidth / static_cast<float>(n);
    for (int32_t j = 0; j < n; ++j) {
        // Centres the row on zero: n = 5 and width 0.35 give step 0.07 and x from -0.14 to 0.14,
        // while n = 1 gives 0.
        float x = step * static_cast<float>(j) - step * static_cast<float>(n - 1) * 0.5f;
        offsets.push_back({x, 0.2f, 0});
    }
    return offsets;
}

void GetCoins::GiveCoins(int32_t n, const std::string& sound) {
    if (n <= 0) {
        Pool::Destroy(gameObject());
        return;
    }
    soundFXName = sound;
    coinFXPositions = RowOffsets(n, spawningWidth);
    burst_ = StartRoutine(Burst());
}

engine::Routine GetCoins::Burst() {
    Utils::KnuthShuffle(coinFXPositions);
    // Walks a copy, so refilling coinFXPositions during a wait cannot invalidate this loop.
    for (const engine::Vector3 offset : std::vector<engine::Vector3>(coinFXPositions)) {
        if (coinFX != nullptr) {
            engine::GameObject* fx = Pool::Instantiate(*coinFX, transform()->position() + offset,
                                                       engine::Quaternion::identity());
            if (CameraController* rig = CameraController::Instance(); rig != nullptr && fx)
                rig->SetObjectAsChildOfPosition(fx, true);
        }
        if (!soundFXName.empty()) engine::Audio::PostEvent(soundFXName, gameObject());
        // Also runs after the last effect: 10 coins at 0.025 hold the object for at least 0.25
        // seconds.
        co_await engine::WaitForSeconds(coinDelay);
    }
    Pool::Destroy(gameObject());
}

void GetCoins::PoolOnDestroy() {
    if (burst_.IsRunning()) StopRoutine(burst_);
    burst_.Reset();
}

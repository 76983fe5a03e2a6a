#include "engine/Object.h"

#include "engine/Debug.h"
#include "engine/Engine.h"

namespace engine {

namespace {
int32_t g_nextInstanceId = 0;
} // namespace

int32_t Object::NextInstanceId() {
    // Wraps past the 32-bit range only after four billion objects; zero is never handed out.
    if (++g_nextInstanceId == 0) ++g_nextInstanceId;
    return g_nextInstanceId;
}

Object::Object() : instanceId_(NextInstanceId()), liveness_(std::make_shared<detail::Liveness>()) {
    liveness_->target = this;
}

Object::~Object() { liveness_->target = nullptr; }

void Object::Destroy(Object* obj, float delay) {
    if (obj == nullptr || obj->liveness_->target == nullptr) return;
    if (!Engine::Exists()) return;
    Engine::Get().DestroyDeferred(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
    if (obj == nullptr || obj->liveness_->target == nullptr) return;
    if (!Engine::Exists()) return;
    Engine::Get().DestroyNow(obj);
}

} // namespace engine

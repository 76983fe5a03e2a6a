#include "engine/Object.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Debug.h"
#include "engine/Engine.h"

namespace engine {

namespace {
int32_t g_nextInstanceId = 0;

// The liveness slots, in blocks that never move or go (a reference may outlive everything), and
// the slots of freed objects, reused last freed first.
class LivenessTable {
public:
    detail::Liveness* Take() {
        if (!free_.empty()) {
            detail::Liveness* slot = free_.back();
            free_.pop_back();
            return slot;
        }
        if (used_ == kBlockSize) {
            blocks_.push_back(std::make_unique<detail::Liveness[]>(kBlockSize));
            used_ = 0;
        }
        return &blocks_.back()[used_++];
    }
    void Give(detail::Liveness* slot) { free_.push_back(slot); }

private:
    static constexpr size_t kBlockSize = 4096;
    std::vector<std::unique_ptr<detail::Liveness[]>> blocks_;
    size_t used_ = kBlockSize;
    std::vector<detail::Liveness*> free_;
};

LivenessTable& Table() {
    // Never destroyed: objects that die during the program's exit still give their slots back.
    static auto* table = new LivenessTable();
    return *table;
}
} // namespace

int32_t Object::NextInstanceId() {
    // Wraps past the 32-bit range only after four billion objects; zero is never handed out.
    if (++g_nextInstanceId == 0) ++g_nextInstanceId;
    return g_nextInstanceId;
}

Object::Object() : instanceId_(NextInstanceId()), liveness_(Table().Take()) {
    liveness_->target = this;
}

Object::~Object() {
    MarkDead();
    Table().Give(liveness_);
}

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

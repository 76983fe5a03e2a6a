/*
 * Plays scripted taps and drags through the engine and checks which objects hear of them, and in
 * what order. Play parses a text script, makes it the engine's input source and runs frames;
 * raycasters on the targets report what lies under the pointer, and the handler components append
 * lines to one shared log. Targets must exist before Play, since it runs all its frames before it
 * returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/InputScript.h"
#include "engine/Pointer.h"
#include "tests/engine/TestSupport.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

// Hits its object when the point lies in a screen rectangle.
class BoxRaycaster : public Component, public IPointerRaycaster {
public:
    Rect box;
    int prio = 0;
    float sortKey = 0;
    int priority() const override { return prio; }
    bool raycasterEnabled() const override { return isActiveAndEnabled(); }
    void Raycast(Vector2 p, std::vector<RaycastResult>& out) override {
        // Hits differ only in object and sort key; between raycasters, priority() ranks them too.
        if (box.Contains(p)) out.push_back({gameObject(), 1.0f, sortKey, {}, 0});
    }

protected:
    void OnEnable() override { PointerEvents::Get().AddRaycaster(this); }
    void OnDisable() override { PointerEvents::Get().RemoveRaycaster(this); }
};

class Handlers : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    Lines* log = nullptr;
    void OnPointerDown(PointerEventData&) override { log->push_back(name() + ".down"); }
    void OnPointerUp(PointerEventData&) override { log->push_back(name() + ".up"); }
    void OnPointerClick(PointerEventData&) override { log->push_back(name() + ".click"); }
};

class Dragger : public Component,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler {
public:
    Lines* log = nullptr;
    void OnBeginDrag(PointerEventData&) override { log->push_back(name() + ".begin"); }
    void OnDrag(PointerEventData& d) override {
        // The delta is the step since the last move, cut to whole pixels: from x 104 to 134 logs
        // "drag30".
        log->push_back(name() + ".drag" + std::to_string(static_cast<int>(d.delta.x)));
    }
    void OnEndDrag(PointerEventData&) override { log->push_back(name() + ".end"); }
};

struct PointerFixture : ::testing::Test {
    // Components keep this log's address. Declared before engine, it is destroyed after it.
    Lines log;
    Engine engine;
    std::optional<InputScript> script;

    GameObject* Target(const char* name, Rect box, int prio, float key = 0) {
        GameObject* go = GameObject::Create(name);
        auto* r = go->AddComponent<BoxRaycaster>();
        r->box = box;
        r->prio = prio;
        r->sortKey = key;
        go->AddComponent<Handlers>()->log = &log;
        return go;
    }
    void Play(const char* text, int frames) {
        std::string error;
        // The engine is given a pointer to the script, so the script lives in the fixture and not
        // in this call.
        script = InputScript::Parse(text, error);
        ASSERT_TRUE(script) << error;
        engine.SetInputSource(&*script);
        engine.RunFrames(frames, enginetest::kDt);
    }
};

} // namespace

TEST_F(PointerFixture, ATapClicksTheTopmostTargetAndHigherPrioritiesWin) {
    Target("world", {0, 0, 200, 200}, 0);
    Target("ui", {50, 50, 50, 50}, 10);
    Target("back", {0, 0, 200, 200}, 0, -1);
    Play("1 tap 60 60\n3 tap 150 150\n", 4);
    // At (60, 60) all three boxes overlap and priority 10 wins. At (150, 150) world and back tie
    // on priority, and sort key 0 beats -1.
    EXPECT_EQ(log,
              (Lines{"ui.down", "ui.up", "ui.click", "world.down", "world.up", "world.click"}));
}

TEST_F(PointerFixture, LiftingAwayFromThePressedObjectIsNoClick) {
    Target("a", {0, 0, 100, 100}, 0);
    Play("1 down 10 10\n2 move 300 300\n3 up 300 300\n", 3);
    // The release hits nothing, yet the up still goes to the object that took the down.
    EXPECT_EQ(log, (Lines{"a.down", "a.up"}));
}

TEST_F(PointerFixture, ADragTakenByAParentCancelsTheChildsClick) {
    GameObject* list = GameObject::Create("list");
    list->AddComponent<Dragger>()->log = &log;
    GameObject* item = Target("item", {0, 0, 500, 500}, 0);
    item->transform()->SetParent(list->transform());
    // 4 pixels stay below the drag threshold; 30 more go past it.
    Play("1 down 100 100\n2 move 104 100\n3 move 134 100\n4 move 140 100\n5 up 140 100\n", 5);
    // The item has no drag handlers, so its parent takes the drag. The item gets its up as the
    // drag begins and no second one at the lift. The first drag reports 30, the last step, not the
    // 34 since the press.
    EXPECT_EQ(log, (Lines{"item.down", "list.begin", "item.up", "list.drag30", "list.drag6",
                          "list.end"}));
}

TEST_F(PointerFixture, SwitchedOffNothingIsSent) {
    Target("a", {0, 0, 100, 100}, 0);
    PointerEvents::Get().enabled = false;
    Play("1 tap 10 10\n", 2);
    EXPECT_TRUE(log.empty());
}

// Cost of one engine frame with a busy scene, of making and unmaking a small template, and of
// subscribing many listeners to one event.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/UICanvas.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIControls.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"

using namespace engine;

namespace {

class Ticker : public Component {
public:
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
};

Routine Looping(int* steps) {
    for (;;) {
        ++*steps;
        co_await NextFrame{};
    }
}

void BM_FrameWithManyComponentsAndRoutines(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    Engine engine;
    std::vector<Ticker*> tickers;
    for (int o = 0; o < components / 10; ++o) {
        GameObject* go = GameObject::Create("ticker");
        for (int c = 0; c < 10; ++c) tickers.push_back(go->AddComponent<Ticker>());
    }
    int steps = 0;
    for (int r = 0; r < routines; ++r)
        tickers[static_cast<size_t>(r) % tickers.size()]->StartRoutine(Looping(&steps));
    engine.Step(1.0f / 60.0f); // everything has started
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    benchmark::DoNotOptimize(steps);
    state.counters["components"] = components;
    state.counters["routines"] = routines;
}
BENCHMARK(BM_FrameWithManyComponentsAndRoutines)
    ->Args({10000, 1000})
    ->Unit(benchmark::kMicrosecond);

// Components with no per-frame step of their own (data, markers, event handlers): most of a scene.
class Idle : public Component {};

void BM_FrameWithIdleComponents(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    Engine engine;
    for (int o = 0; o < components / 10; ++o) {
        GameObject* go = GameObject::Create("idle");
        for (int c = 0; c < 10; ++c) go->AddComponent<Idle>();
    }
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.counters["components"] = components;
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A screen the size of the game's menus standing still: a canvas with panels under canvas
// groups, each panel holding rows of buttons with labels' images, nothing changing.
void BM_FrameWithIdleUi(benchmark::State& state) {
    const int panels = static_cast<int>(state.range(0));
    Engine engine;
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    RectTransform::Require(root);
    for (int p = 0; p < panels; ++p) {
        GameObject* panel = GameObject::Create("Panel");
        panel->transform()->SetParent(root->transform(), false);
        RectTransform::Require(panel)->SetSizeDelta({400, 600});
        panel->AddComponent<CanvasGroup>();
        for (int r = 0; r < 4; ++r) {
            GameObject* row = GameObject::Create("Row");
            row->transform()->SetParent(panel->transform(), false);
            RectTransform::Require(row)->SetAnchoredPosition({0, 100.0f * r});
            for (int b = 0; b < 4; ++b) {
                GameObject* button = GameObject::Create("Button");
                button->transform()->SetParent(row->transform(), false);
                RectTransform::Require(button)->SetAnchoredPosition({90.0f * b, 0});
                button->AddComponent<Image>();
                button->AddComponent<Button>();
                GameObject* icon = GameObject::Create("Icon");
                icon->transform()->SetParent(button->transform(), false);
                RectTransform::Require(icon);
                icon->AddComponent<Image>();
            }
        }
    }
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.counters["buttons"] = panels * 16;
}
BENCHMARK(BM_FrameWithIdleUi)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroyTenObjectTemplate(benchmark::State& state) {
    Engine engine;
    const Template& t = Template::Register("Bench10", [](GameObject& root) {
        root.AddComponent<Ticker>();
        for (int i = 0; i < 9; ++i) {
            GameObject* child = GameObject::Create("part");
            child->transform()->SetParent(root.transform(), false);
            child->AddComponent<Ticker>();
        }
    });
    for (auto _ : state) {
        GameObject* go = t.Instantiate(Vector3{1, 2, 0}, Quaternion::identity());
        DestroyImmediate(go);
        engine.Step(0); // frees the destroyed objects, as the end of a frame does
    }
}
BENCHMARK(BM_InstantiateAndDestroyTenObjectTemplate)->Unit(benchmark::kMicrosecond);

class Absent : public Component {};

// Sixty birds each asking for a scene singleton the scene lacks, in a scene of 300 objects of
// three components: with the scene unchanged between the asks (the search is not repeated), and
// with a change before every ask (each one searches the whole scene, as every ask once did).
void BM_SixtyAsksForAMissingSingleton(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    Engine engine;
    Ticker* toggled = nullptr; // its object is switched off and on for the changing asks
    for (int o = 0; o < 100; ++o) {
        GameObject* parent = GameObject::Create("bird");
        for (int c = 0; c < 2; ++c) {
            GameObject* part = GameObject::Create("part");
            part->transform()->SetParent(parent->transform(), false);
            toggled = part->AddComponent<Ticker>();
            part->AddComponent<Ticker>();
        }
    }
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
        for (int ask = 0; ask < 60; ++ask) {
            if (changing) toggled->gameObject()->SetActive(ask % 2 == 0);
            benchmark::DoNotOptimize(FindObjectOfType<Absent>());
        }
    }
    state.counters["changing"] = changing ? 1 : 0;
}
BENCHMARK(BM_SixtyAsksForAMissingSingleton)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct Hearer {
    int heard = 0;
    void OnHeard(int v) { heard += v; }
};

// n listeners subscribing to one event, then one raise that reaches them all: the time per
// subscription must not grow with n.
void BM_SubscribeListeners(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<Hearer> hearers(n);
    for (auto _ : state) {
        Event<int> event;
        for (Hearer& h : hearers) event.Add(&h, &Hearer::OnHeard);
        event.Raise(1);
    }
    benchmark::DoNotOptimize(hearers.front().heard);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SubscribeListeners)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

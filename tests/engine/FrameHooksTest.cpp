#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FrameHooks.h"

using namespace engine;
using Lines = std::vector<std::string>;

// Hooks that change the hooks while their phase runs: what was there when the phase began runs
// in order unless removed on the way; what is added runs from the phase's next run on.
TEST(FrameHooksTest, HooksAddedOrRemovedWhileAPhaseRunsTakeEffectInOrder) {
    FrameHooks hooks;
    Lines log;
    FrameHooks::Id self = 0, later = 0;
    hooks.Add(FramePhase::Update, [&] { log.push_back("first"); });
    hooks.Add(FramePhase::LateUpdate, [&] { log.push_back("late"); });
    self = hooks.Add(FramePhase::Update, [&] {
        log.push_back("once");
        hooks.Remove(self);
        hooks.Remove(later);
        hooks.Add(FramePhase::Update, [&] { log.push_back("added"); });
    });
    hooks.Add(FramePhase::Update, [&] { log.push_back("kept"); });
    later = hooks.Add(FramePhase::Update, [&] { log.push_back("removed"); });

    hooks.Run(FramePhase::Update);
    EXPECT_EQ(log, (Lines{"first", "once", "kept"}));
    log.clear();
    hooks.Run(FramePhase::Update);
    EXPECT_EQ(log, (Lines{"first", "kept", "added"}));
    log.clear();
    hooks.Run(FramePhase::LateUpdate);
    EXPECT_EQ(log, (Lines{"late"}));
}

TEST(FrameHooksTest, AHookThatClearsEveryHookEndsItsPhase) {
    FrameHooks hooks;
    Lines log;
    hooks.Add(FramePhase::Input, [&] {
        log.push_back("clears");
        hooks.Clear();
    });
    hooks.Add(FramePhase::Input, [&] { log.push_back("after"); });
    hooks.Run(FramePhase::Input);
    hooks.Run(FramePhase::Input);
    EXPECT_EQ(log, (Lines{"clears"}));
}

// A hook removing itself, or clearing every hook, goes on to its end with what it holds; a hook
// of another phase removed meanwhile is gone from that phase's next run.
TEST(FrameHooksTest, AHookThatRemovesItselfRunsToItsEndWithWhatItHolds) {
    FrameHooks hooks;
    Lines log;
    FrameHooks::Id self = 0, other = 0, clearer = 0;
    other = hooks.Add(FramePhase::Render, [&] { log.push_back("render"); });
    self = hooks.Add(FramePhase::Update, [&, held = std::string("held by the hook")] {
        hooks.Remove(self);
        hooks.Remove(other);
        // Hooks added meanwhile move nothing that runs.
        for (int i = 0; i < 100; ++i) hooks.Add(FramePhase::Update, [] {});
        log.push_back(held);
    });
    clearer = hooks.Add(FramePhase::Destroy, [&, held = std::string("held while clearing")] {
        hooks.Clear();
        hooks.Add(FramePhase::Destroy, [&] { log.push_back("added after the clear"); });
        log.push_back(held);
    });
    hooks.Run(FramePhase::Update);
    hooks.Run(FramePhase::Update);
    hooks.Run(FramePhase::Render);
    hooks.Run(FramePhase::Destroy);
    hooks.Run(FramePhase::Destroy);
    hooks.Remove(clearer); // long gone: no effect
    EXPECT_EQ(log, (Lines{"held by the hook", "held while clearing", "added after the clear"}));
}

// A phase run from inside a hook of another, empty or not: what the inner run removes is gone
// once the outer run ends, and nothing else is lost.
TEST(FrameHooksTest, APhaseRunFromInsideAHookLeavesTheOuterRunWhole) {
    FrameHooks hooks;
    Lines log;
    FrameHooks::Id outer = 0;
    outer = hooks.Add(FramePhase::Update, [&] {
        log.push_back("outer");
        hooks.Run(FramePhase::Input); // no hooks
        hooks.Run(FramePhase::Render);
        log.push_back("outer ends");
    });
    hooks.Add(FramePhase::Update, [&] { log.push_back("next"); });
    hooks.Add(FramePhase::Render, [&] {
        log.push_back("inner");
        hooks.Remove(outer);
    });
    hooks.Run(FramePhase::Update);
    hooks.Run(FramePhase::Update);
    EXPECT_EQ(log, (Lines{"outer", "inner", "outer ends", "next", "next"}));
}

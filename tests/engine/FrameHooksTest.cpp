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

#pragma once

// Developers' switches for trying the game out, all off. Nothing in the game asks them, and
// every query answers false in a release build, so none can change the game.
class GameShortcuts {
public:
    static inline bool alwaysOffline = false;
    static inline bool disableHud = false;
    static inline bool skipTutorial = false;
    static inline bool skipBeginSceneABTest = false;
    static inline bool activateAfterZeroSeconds = false;
    static inline bool fastTransitions = false;
    static inline bool startInSpanish = false;
    static inline bool loopOfflineQuiz = false;
    static inline bool releaseBuild = true;

    static bool AssumingAlwaysOffline() { return alwaysOffline && !releaseBuild; }
    static bool HudDisabled() { return disableHud && !releaseBuild; }
    static bool SkipTutorial() { return skipTutorial && !releaseBuild; }
    static bool SkipBeginSceneABTest() { return skipBeginSceneABTest && !releaseBuild; }
    static bool ActivateAfterZeroSeconds() { return activateAfterZeroSeconds && !releaseBuild; }
    static bool FastTransitions() { return fastTransitions && !releaseBuild; }
    static bool StartInSpanish() { return startInSpanish && !releaseBuild; }
    static bool LoopOfflineQuiz() { return loopOfflineQuiz && !releaseBuild; }
};

#pragma once

// Low-data mode hooks; the game has no such mode, so it is always off.
class LowData {
public:
    static void SetupMonitor() {}
    static bool IsOn() { return false; }
};

#pragma once

// Haptic feedback of a phone. The desktop has no vibration motor, so every call does nothing;
// the calls stay so the game reads the same on every platform.
class HapticFeedback {
public:
    enum class HapticFeedbackType {
        none = 0,
        notificationError = 1,
        notificationSuccess = 2,
        notificationWarning = 3,
        impactLight = 4,
        impactMedium = 5,
        impactHeavy = 6,
        selectionChanged = 7,
    };

    static void Play(HapticFeedbackType) {}
    static void NotificationError() { Play(HapticFeedbackType::notificationError); }
    static void NotificationSuccess() { Play(HapticFeedbackType::notificationSuccess); }
    static void NotificationWarning() { Play(HapticFeedbackType::notificationWarning); }
    static void ImpactLight() { Play(HapticFeedbackType::impactLight); }
    static void ImpactMedium() { Play(HapticFeedbackType::impactMedium); }
    static void ImpactHeavy() { Play(HapticFeedbackType::impactHeavy); }
    static void SelectionChanged() { Play(HapticFeedbackType::selectionChanged); }
};

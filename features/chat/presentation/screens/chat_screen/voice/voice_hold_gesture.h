#pragma once

#include <QPointF>

// What a finger or pointer held on the microphone button means while it moves: slid up far
// enough and not too much sideways locks the recording; slid away arms cancelling, so that the
// release cancels instead of sending. Offsets are from the press, in logical pixels, y growing
// downwards.
class VoiceHoldGesture {
public:
  static constexpr double kLockMaxSideways = 42;
  static constexpr double kLockMinRise = 56;
  // Desktop: away sideways, or down.
  static constexpr double kDesktopCancelSideways = 80;
  static constexpr double kDesktopCancelDown = 28;
  // Touch: to the left while staying roughly level.
  static constexpr double kMobileCancelLeft = 72;
  static constexpr double kMobileCancelMaxDrift = 52;

  struct Outcome {
    bool lock = false;
    bool cancelArmed = false;
    bool operator==(const Outcome &) const = default;
  };

  static Outcome classify(QPointF offset, bool desktopMode);
};

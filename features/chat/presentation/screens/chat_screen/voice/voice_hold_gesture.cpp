/*
 * Turns the current offset of a held press into an outcome, testing the lock first so that a
 * locking slide never also arms cancelling.
 */
#include "voice_hold_gesture.h"

#include <cmath>

VoiceHoldGesture::Outcome VoiceHoldGesture::classify(QPointF offset, bool desktopMode) {
  const double dx = offset.x();
  const double dy = offset.y();
  if (std::abs(dx) <= kLockMaxSideways && dy <= -kLockMinRise)
    return {true, false};
  if (desktopMode)
    return {false, std::abs(dx) >= kDesktopCancelSideways || dy >= kDesktopCancelDown};
  return {false, dx <= -kMobileCancelLeft && std::abs(dy) <= kMobileCancelMaxDrift};
}

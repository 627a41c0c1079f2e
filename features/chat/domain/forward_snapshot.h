#pragma once

#include <QString>

// How the forwarding user's client named the sender of a forwarded message.
struct ForwardSnapshot {
  QString senderLabel;

  bool operator==(const ForwardSnapshot &) const = default;
};

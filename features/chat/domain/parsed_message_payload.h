#pragma once

#include "forward_snapshot.h"
#include "reply_snapshot.h"

#include <optional>

// A message text read: the body left after the recognised markers, and what they said.
struct ParsedMessagePayload {
  QString text;
  std::optional<ReplySnapshot> reply;
  std::optional<ForwardSnapshot> forward;

  bool operator==(const ParsedMessagePayload &) const = default;
};

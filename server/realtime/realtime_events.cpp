/*
 * Writes the type first, then the payload's entries, so a payload key "type" would replace it.
 */
#include "realtime_events.h"

#include "wire_json.h"

QByteArray eventFrame(const char *type, const boost::json::object &payload) {
  boost::json::object frame;
  frame.reserve(payload.size() + 1);
  frame["type"] = type;
  for (const auto &entry : payload)
    frame[entry.key()] = entry.value();
  return jsonBytes(frame);
}

#pragma once

#include <QByteArrayView>
#include <QMetaType>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

// One realtime event: the frame's "type" as text and every other key of the frame, in the
// frame's order.
struct ChatRealtimeEvent {
  QString type;
  boost::json::object payload;

  // The event a text frame (its UTF-8 bytes) holds, or nothing when the frame is empty, not a
  // JSON object, or has no (or an empty) "type".
  static std::optional<ChatRealtimeEvent> fromFrame(QByteArrayView frame);
};

Q_DECLARE_METATYPE(ChatRealtimeEvent)

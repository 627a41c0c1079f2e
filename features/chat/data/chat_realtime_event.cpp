/*
 * Parses one text frame, lifts its "type" out as the event's name and leaves the remaining keys as
 * the payload; bad input gives nothing instead of an exception.
 */
#include "chat_realtime_event.h"

#include "json_fields.h"

#include <QLocale>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace {

// A "type" that is not text still names the event by its written form (a number by its decimal
// digits).
QString typeText(const boost::json::value &value) {
  switch (value.kind()) {
  case boost::json::kind::string:
    return JsonFields::toQString(value.get_string());
  case boost::json::kind::null:
    return {};
  // Formatted separately because serialize would write a double in exponent form: 1.5 gives "1.5"
  // here, not "1.5E0".
  case boost::json::kind::double_:
    return QString::number(value.get_double(), 'g', QLocale::FloatingPointShortest);
  default:
    return QString::fromStdString(boost::json::serialize(value));
  }
}

} // namespace

std::optional<ChatRealtimeEvent> ChatRealtimeEvent::fromFrame(QByteArrayView frame) {
  if (frame.isEmpty())
    return std::nullopt;
  boost::system::error_code error;
  boost::json::value decoded =
      boost::json::parse(boost::json::string_view(frame.data(), std::size_t(frame.size())), error);
  if (error || !decoded.is_object())
    return std::nullopt;
  ChatRealtimeEvent event;
  event.payload = std::move(decoded.get_object());
  if (auto it = event.payload.find("type"); it != event.payload.end()) {
    event.type = typeText(it->value());
    // A plain erase may move the last key into the gap, while this one keeps the order. It
    // invalidates the iterator, so the type is read first.
    event.payload.stable_erase(it);
  }
  if (event.type.isEmpty())
    return std::nullopt;
  return event;
}

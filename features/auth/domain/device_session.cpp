/*
 * Builds a session value from a JSON object, where a missing or null member falls back to an empty
 * text or false and a wrong type ends the whole reading.
 */
#include "device_session.h"

#include "json_fields.h"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

DeviceSession DeviceSession::fromJson(const boost::json::object &map) {
  using J = JsonFields;
  Fields f;
  f.sessionId = J::optionalString(map, "sessionId").value_or(QString());
  f.deviceLabel = J::optionalString(map, "deviceLabel").value_or(QString());
  f.platform = J::optionalString(map, "platform").value_or(QString());
  f.appName = J::optionalString(map, "appName").value_or(QString());
  f.isCurrent = J::optionalBool(map, "isCurrent").value_or(false);
  // The results are dropped: these two calls serve only to throw when a time is not a text.
  J::optionalString(map, "createdAt");
  J::optionalString(map, "lastActiveAt");
  return DeviceSession(std::move(f));
}

DeviceSession DeviceSession::fromJson(const boost::json::value &value) {
  return fromJson(JsonFields::requireObject(value));
}

/*
 * Builds the error and reads the server's reason from its body, giving empty text when the body
 * has no string "detail".
 */
#include "request_error.h"

#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

// m_what is made from m_message, so it must stay declared after it.
RequestError::RequestError(Kind kind, QString message, int statusCode, boost::json::value body)
    : m_kind(kind), m_message(std::move(message)), m_statusCode(statusCode), m_body(std::move(body)),
      m_what(m_message.toUtf8()) {}

QString RequestError::detail() const {
  const boost::json::object *object = m_body.if_object();
  if (!object)
    return {};
  const auto it = object->find("detail");
  if (it == object->end() || !it->value().is_string())
    return {};
  const boost::json::string &text = it->value().get_string();
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

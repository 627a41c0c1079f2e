#pragma once

#include <QByteArray>
#include <boost/json/object.hpp>

// One outbound event frame: {"type": type, ...payload} as compact JSON text.
QByteArray eventFrame(const char *type, const boost::json::object &payload = {});

#pragma once

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

// One HTTP request as the routes see it, and the answer they give.
struct HttpExchange {
  QByteArray method; // upper case: GET, POST, ...
  QString path;
  QUrlQuery query;
  QByteArray contentType;
  QByteArray body;
};

struct HttpReply {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json";

  static HttpReply json(const QByteArray &jsonText, int status = 200) { return {status, jsonText, "application/json"}; }
};

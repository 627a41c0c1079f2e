#pragma once

#include <QDateTime>
#include <QString>

// "Now" for the server; tests replace it to move time without waiting.
class ServerClock {
public:
  virtual ~ServerClock() = default;
  virtual QDateTime now() const { return QDateTime::currentDateTimeUtc(); }
  // ISO-8601 UTC with milliseconds, one fixed width so the texts sort chronologically.
  QString nowText() const { return now().toUTC().toString(Qt::ISODateWithMs); }
};

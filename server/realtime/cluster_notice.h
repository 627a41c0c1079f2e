#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

// What one instance tells the others in one notification: its id on the first line, then one
// record per line. Records sent in one turn of the event loop travel together, so a message costs
// one notification rather than one per receiver.
struct ClusterRecord {
  enum class Kind : char {
    Frame = 'F',       // "F<user> <frame>": deliver the frame to the user's sockets
    StoredFrame = 'S', // "S<user> <row>": the same, the frame kept in a table row
    Holds = '+',       // "+<user>": the instance holds a socket of the user now
    Releases = '-',    // "-<user>": ... and no longer
    Alive = '~',       // "~": the instance's heartbeat
    Leaving = '!',     // "!": the instance is shutting down
  };
  Kind kind = Kind::Alive;
  qint64 userId = 0;
  qint64 row = 0;
  QByteArray frame;

  static ClusterRecord of(Kind kind, qint64 userId = 0) {
    ClusterRecord record;
    record.kind = kind;
    record.userId = userId;
    return record;
  }
  // The record as one line, without its line break. A frame must hold no line break.
  QByteArray line() const;
};

struct ClusterNotice {
  QByteArray instance;
  QList<ClusterRecord> records;
};

// Reads a notification; records it cannot read are skipped, a notice without an instance id is
// refused.
std::optional<ClusterNotice> readClusterNotice(QByteArrayView payload);

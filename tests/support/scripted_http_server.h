#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <utility>

class QHttpServer;
class QHttpServerResponder;

// One part of a multipart/form-data body.
struct RecordedPart {
  QByteArray name;
  QByteArray fileName;
  QByteArray contentType;
  QByteArray data;
};

// A request exactly as it reached the server.
struct RecordedRequest {
  QByteArray method;                        // "GET", "POST", …
  QString path;                             // decoded, without the query
  QByteArray rawQuery;                      // as sent, percent-encoded, without "?"
  QList<std::pair<QString, QString>> query; // in order, decoded as a form server does ("+" is a space)
  QList<std::pair<QByteArray, QByteArray>> headers;
  QByteArray body;           // raw bytes
  QList<RecordedPart> parts; // filled for multipart/form-data bodies

  QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
  QStringList queryKeys() const;
  QString queryValue(const QString &key) const;
};

// What the server answers to one request.
struct ScriptedReply {
  int status = 200;
  QByteArray body = "{}";
  QByteArray contentType = "application/json";
  QList<std::pair<QByteArray, QByteArray>> headers; // sent besides the type and length
  bool held = false;

  static ScriptedReply json(const QByteArray &body, int status = 200);
  // The request is recorded and left waiting until answerHeld().
  static ScriptedReply hold();
};

// A loopback HTTP server for exact request shapes: it records every request and answers what
// the test scripted for its path (replies for one path are used in order), or the default reply
// (200 with "{}") when nothing is scripted.
class ScriptedHttpServer : public QObject {
  Q_OBJECT
public:
  explicit ScriptedHttpServer(QObject *parent = nullptr);
  ~ScriptedHttpServer() override;

  quint16 port() const { return m_port; }
  QString baseUrl() const; // http://127.0.0.1:<port>

  void script(const QString &path, const ScriptedReply &reply);
  void script(const QByteArray &method, const QString &path, const ScriptedReply &reply);
  void setDefaultReply(const ScriptedReply &reply) { m_default = reply; }

  const QList<RecordedRequest> &requests() const { return m_requests; }
  int requestCount() const { return int(m_requests.size()); }
  const RecordedRequest &last() const { return m_requests.last(); }
  void clearRequests() { m_requests.clear(); }

  int heldCount() const { return int(m_held.size()); }
  // Answers the oldest held request.
  void answerHeld(const ScriptedReply &reply);

signals:
  void requestReceived();

private:
  ScriptedReply takeReply(const QByteArray &method, const QString &path);
  static void answer(QHttpServerResponder &responder, const ScriptedReply &reply);

  std::unique_ptr<QHttpServer> m_server;
  quint16 m_port = 0;
  QHash<QString, QList<ScriptedReply>> m_scripts; // "METHOD path" or " path"
  ScriptedReply m_default;
  QList<RecordedRequest> m_requests;
  std::deque<std::unique_ptr<QHttpServerResponder>> m_held;
};

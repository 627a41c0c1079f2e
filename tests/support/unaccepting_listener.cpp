#include "unaccepting_listener.h"

UnacceptingListener::UnacceptingListener() {
  m_server.setListenBacklogSize(0);
  if (!m_server.listen(QHostAddress::LocalHost, 0))
    return;
  m_server.pauseAccepting();
  // A backlog of 0 holds one connection; this one fills it.
  m_filler.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
  m_ready = m_filler.waitForConnected(2000);
}

QString UnacceptingListener::baseUrl() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

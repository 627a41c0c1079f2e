#pragma once

#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// A loopback port whose connections never get established: its accept queue is kept full, so
// the kernel drops every further connection attempt and a client stays "connecting".
class UnacceptingListener {
public:
  UnacceptingListener();

  bool isReady() const { return m_ready; }
  QString baseUrl() const; // http://127.0.0.1:<port>

private:
  QTcpServer m_server;
  QTcpSocket m_filler;
  bool m_ready = false;
};

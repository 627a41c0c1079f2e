#pragma once

#include <QByteArray>

// A throwaway self-signed certificate for 127.0.0.1 (its own authority), made with OpenSSL at
// test time, in PEM.
struct TestCertificate {
  QByteArray certificatePem;
  QByteArray privateKeyPem;

  static TestCertificate create();
};

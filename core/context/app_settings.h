#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The few settings of the client, from the command line first and the environment second.
struct AppSettings {
  QString serverUrl;   // empty: the built-in address
  QString profile;     // empty: the default profile
  QString updateUrl;   // the page the update notice opens
  QString caFile;      // extra certificate authorities (PEM) for an https server; empty: none
  bool help = false;
  QString error;       // set when an argument is unusable; the host prints it and exits

  static constexpr const char *kDefaultUpdateUrl = "https://zentrel.app/download";

  static AppSettings parse(const QList<QByteArray> &utf8Arguments,
                           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
  static QString usage();

  // Letters, digits, "-" and "_", at most 32: the profile names a keychain service and a folder.
  static bool isValidProfileName(const QString &name);
};

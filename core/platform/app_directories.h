#pragma once

#include <QString>

// Where the application keeps its files (the dialogs cache and friends), per profile.
class AppDirectories {
public:
  virtual ~AppDirectories() = default;
  // The application-support directory; created on first use, open to the user alone.
  virtual QString appSupportDir() const = 0;
};

class StandardAppDirectories final : public AppDirectories {
public:
  // An empty profile is the default one.
  explicit StandardAppDirectories(QString profile = {});
  // For tests: a fixed directory.
  static StandardAppDirectories at(const QString &directory);

  QString appSupportDir() const override;

private:
  QString m_dir;
};

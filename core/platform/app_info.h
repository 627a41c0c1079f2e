#pragma once

#include <QString>

// The application's own version: the dotted version without the build number, and the build.
class AppInfo {
public:
  virtual ~AppInfo() = default;
  virtual QString version() const = 0;
  virtual int buildNumber() const = 0;
};

// The version compiled into this build.
class BuildAppInfo final : public AppInfo {
public:
  QString version() const override;
  int buildNumber() const override;
};

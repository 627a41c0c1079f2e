#pragma once

#include <QUrl>

// Opens a web address outside the application.
class UrlLauncher {
public:
  virtual ~UrlLauncher() = default;
  virtual bool openUrl(const QUrl &url) = 0;
};

class QtUrlLauncher final : public UrlLauncher {
public:
  bool openUrl(const QUrl &url) override;
};

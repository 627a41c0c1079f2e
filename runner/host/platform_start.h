#pragma once

#include <QByteArray>

// While the toolkit opens its display, its platform messages are held back and a fatal one (no
// display could be opened) ends the program with one line naming the reason and exit code 1,
// where the toolkit would abort. Held messages are passed on by `finish` once the display is open.
class PlatformStartGuard {
public:
  explicit PlatformStartGuard(const char *program);
  ~PlatformStartGuard();
  PlatformStartGuard(const PlatformStartGuard &) = delete;
  PlatformStartGuard &operator=(const PlatformStartGuard &) = delete;

  void finish();
};

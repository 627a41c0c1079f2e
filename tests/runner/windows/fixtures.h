#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Helpers shared by the host's tests under Wine.

// Runs a command line (e.g. Wine's own "reg.exe add ...") and yields its exit code, -1 when it
// could not be started or did not end within `timeoutMs`.
int runCommand(const std::wstring &commandLine, DWORD timeoutMs = 20000);

// Sets or removes "AppsUseLightTheme" for the current user through reg.exe, as a user would.
bool setAppsUseLightTheme(const std::wstring &type, const std::wstring &data);
bool removeAppsUseLightTheme();

// Records, for this thread, each window of the host's class that is shown (WM_SHOWWINDOW with
// TRUE) while it lives.
class ShowWatch {
public:
  ShowWatch();
  ~ShowWatch();
  ShowWatch(const ShowWatch &) = delete;
  ShowWatch &operator=(const ShowWatch &) = delete;

  int shows() const;

private:
  HHOOK m_hook = nullptr;
};

// Collects what this process writes to standard error while it lives.
class StandardErrorCapture {
public:
  StandardErrorCapture();
  ~StandardErrorCapture();
  StandardErrorCapture(const StandardErrorCapture &) = delete;
  StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

  // Stops collecting; yields what was written.
  std::string finish();

private:
  wchar_t m_path[MAX_PATH] = {};
  int m_saved = -1;
  std::string m_text;
};

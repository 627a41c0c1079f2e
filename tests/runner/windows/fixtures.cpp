/*
 * Gives the tests their outside effects and observers. runCommand starts a process without a
 * visible console and waits for it; the two theme helpers build reg.exe command lines and pass
 * them through it. ShowWatch counts shown host windows through a thread hook and the shared
 * counter g_shows, while StandardErrorCapture points the stderr descriptor at a temporary file
 * until finish() puts it back.
 */
#include "fixtures.h"

#include "win32_window.h"

#include <cstdio>
#include <cwchar>

#include <fcntl.h>
#include <io.h>

namespace {
int g_shows = 0;

// WH_CALLWNDPROC runs this before a sent message reaches its window procedure, so a show counts
// even if the window is hidden again at once.
LRESULT CALLBACK watchShows(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto *call = reinterpret_cast<const CWPSTRUCT *>(lParam);
    wchar_t className[64] = {};
    if (call->message == WM_SHOWWINDOW && call->wParam == TRUE &&
        GetClassNameW(call->hwnd, className, int(std::size(className))) &&
        std::wcscmp(className, Win32Window::kClassName) == 0)
      ++g_shows;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

constexpr const wchar_t *kPersonalize = L"\"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize\"";
} // namespace

int runCommand(const std::wstring &commandLine, DWORD timeoutMs) {
  // CreateProcessW may write into the command line buffer, so it gets a copy.
  std::wstring mutableLine = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Its chatter stays out of the test's output.
  startup.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process))
    return -1;
  // Stays -1 when the wait runs out, since the exit code is then not read.
  DWORD exitCode = DWORD(-1);
  if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &exitCode);
  else
    TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return int(exitCode);
}

bool setAppsUseLightTheme(const std::wstring &type, const std::wstring &data) {
  return runCommand(std::wstring(L"reg.exe add ") + kPersonalize + L" /v AppsUseLightTheme /t " + type + L" /d " +
                    data + L" /f") == 0;
}

bool removeAppsUseLightTheme() {
  runCommand(std::wstring(L"reg.exe delete ") + kPersonalize + L" /v AppsUseLightTheme /f");
  // The exit code of reg.exe is ignored, because deleting a missing value fails too. What counts
  // is that the value can no longer be read.
  DWORD size = 0;
  return RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                      L"AppsUseLightTheme", RRF_RT_ANY, nullptr, nullptr, &size) != ERROR_SUCCESS;
}

ShowWatch::ShowWatch() {
  g_shows = 0;
  m_hook = SetWindowsHookExW(WH_CALLWNDPROC, watchShows, nullptr, GetCurrentThreadId());
}

ShowWatch::~ShowWatch() {
  if (m_hook)
    UnhookWindowsHookEx(m_hook);
}

int ShowWatch::shows() const {
  // Without a hook the result is -1, so a check for 0 shows cannot pass by accident.
  return m_hook ? g_shows : -1;
}

StandardErrorCapture::StandardErrorCapture() {
  std::fflush(stderr);
  wchar_t directory[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, directory);
  GetTempFileNameW(directory, L"err", 0, m_path);
  m_saved = _dup(_fileno(stderr));
  // Binary mode keeps "\n" as written, which the expected texts rely on.
  const int file = _wopen(m_path, _O_WRONLY | _O_TRUNC | _O_BINARY);
  _dup2(file, _fileno(stderr));
  _close(file);
}

StandardErrorCapture::~StandardErrorCapture() {
  finish();
  DeleteFileW(m_path);
}

std::string StandardErrorCapture::finish() {
  // True for the first call alone, so the destructor may call this again after a test has done so.
  if (m_saved >= 0) {
    std::fflush(stderr);
    _dup2(m_saved, _fileno(stderr));
    _close(m_saved);
    m_saved = -1;
    FILE *file = _wfopen(m_path, L"rb");
    if (file) {
      char buffer[1024];
      size_t read = 0;
      while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        m_text.append(buffer, read);
      std::fclose(file);
    }
  }
  return m_text;
}

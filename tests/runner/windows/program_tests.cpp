// Zentrel.exe (built with the stand-in engine) run as a separate process, as a user starts it.
#include "check.h"
#include "fixtures.h"
#include "win32_window.h"

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <sstream>

namespace {
std::wstring besideThisProgram(const wchar_t *name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring directory(path);
  // Keeps the last backslash: "C:\t\run.exe" becomes "C:\t\", ready for a file name.
  directory.resize(directory.find_last_of(L'\\') + 1);
  return directory + name;
}

std::wstring zentrelExe() {
  return besideThisProgram(L"Zentrel.exe");
}

// The defaults stand for a program that could not be started: not ended, exit code 0xFFFFFFFF,
// nothing collected.
struct ProgramRun {
  bool ended = false;
  DWORD exitCode = DWORD(-1);
  std::string standardError;
  std::string record;
  std::wstring shownTitle;
};

struct FindShown {
  DWORD processId;
  HWND found = nullptr;
};

// Called by EnumWindows for each top-level window. The process id keeps out a host window of
// another process, such as the tests' own, and FALSE stops the search at the first match.
BOOL CALLBACK findShownHostWindow(HWND window, LPARAM parameter) {
  auto *search = reinterpret_cast<FindShown *>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t className[64] = {};
  if (owner == search->processId && IsWindowVisible(window) &&
      GetClassNameW(window, className, int(std::size(className))) &&
      std::wcscmp(className, Win32Window::kClassName) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

std::string readFile(const std::wstring &path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Starts Zentrel.exe with `arguments` (each quoted), closes its window once it is shown when
// `close` is set, and collects how it ended.
ProgramRun runZentrel(const std::vector<std::wstring> &arguments, const wchar_t *failure, bool close) {
  ProgramRun run;
  const std::wstring recordPath = besideThisProgram(L"standin-record.txt");
  // A record left by an earlier run must not pass for this one's if the program writes none.
  DeleteFileW(recordPath.c_str());
  // The child copies this process's environment when it is created, so both variables are set
  // before that and removed straight after.
  SetEnvironmentVariableW(L"ZENTREL_STANDIN_RECORD", recordPath.c_str());
  SetEnvironmentVariableW(L"ZENTREL_STANDIN_FAILURE", failure);

  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE errorRead = nullptr;
  HANDLE errorWrite = nullptr;
  CreatePipe(&errorRead, &errorWrite, &inheritable, 0);
  // The pipe is made with both ends inheritable; this leaves the child just the write end.
  SetHandleInformation(errorRead, HANDLE_FLAG_INHERIT, 0);

  // The quotes keep an argument with a space in one piece. Nothing is escaped, so an argument must
  // not hold a quote or end in a backslash.
  std::wstring commandLine = L"\"" + zentrelExe() + L"\"";
  for (const std::wstring &argument : arguments)
    commandLine += L" \"" + argument + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = errorWrite;
  startup.hStdError = errorWrite;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  // The child has its own copy by now. Were this one left open, the pipe would never report its
  // end and the ReadFile loop below would hang.
  CloseHandle(errorWrite);
  SetEnvironmentVariableW(L"ZENTREL_STANDIN_RECORD", nullptr);
  SetEnvironmentVariableW(L"ZENTREL_STANDIN_FAILURE", nullptr);
  if (!started) {
    CloseHandle(errorRead);
    return run;
  }

  const ULONGLONG deadline = GetTickCount64() + 20000;
  bool closeSent = false;
  while (GetTickCount64() < deadline) {
    // The 20 ms wait also paces the search for the window, until the 20 s deadline.
    if (WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) {
      run.ended = true;
      break;
    }
    FindShown search{process.dwProcessId};
    // EnumWindows returns FALSE when the callback stops it, so the comma drops its result and
    // search.found decides.
    if (close && !closeSent && (EnumWindows(findShownHostWindow, reinterpret_cast<LPARAM>(&search)), search.found)) {
      wchar_t title[64] = {};
      GetWindowTextW(search.found, title, int(std::size(title)));
      run.shownTitle = title;
      // Posted, not sent, so this loop goes on watching the process while it shuts down. closeSent
      // keeps it to one request.
      PostMessageW(search.found, WM_CLOSE, 0, 0);
      closeSent = true;
    }
  }
  if (!run.ended)
    TerminateProcess(process.hProcess, 1);
  GetExitCodeProcess(process.hProcess, &run.exitCode);

  char buffer[4096];
  DWORD read = 0;
  // Once the write ends are closed and the pipe is empty, ReadFile fails and the loop ends.
  while (ReadFile(errorRead, buffer, sizeof buffer, &read, nullptr) && read > 0)
    run.standardError.append(buffer, read);
  CloseHandle(errorRead);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Read after the process is gone, so nothing is still being added to it.
  run.record = readFile(recordPath);
  DeleteFileW(recordPath.c_str());
  return run;
}

// Looks up one string of the version resource by a path such as
// "\StringFileInfo\040904b0\ProductName". The value points into block and is copied out;
// "(missing)" matches none of the expected strings.
std::wstring versionString(const std::vector<BYTE> &block, const wchar_t *translation, const wchar_t *name) {
  const std::wstring query = std::wstring(L"\\StringFileInfo\\") + translation + L"\\" + name;
  void *value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0)
    return L"(missing)";
  return std::wstring(static_cast<const wchar_t *>(value));
}
} // namespace

// Each argument must come back as one UTF-8 line, in order: the Cyrillic letters take two bytes
// each and the emoji, a surrogate pair in UTF-16, four. The plugins follow in their order of
// registration, and "frames 1" closes the record.
TEST_CASE(theProgramRunsUntilItsWindowIsClosedWithItsArgumentsAsUtf8) {
  const std::vector<std::wstring> arguments = {L"--profile", L"\u0430\u043d\u043d\u0430", L"\U0001F600 x",
                                               std::wstring(1, wchar_t(0xD800)), L"--server=http://h:1"};
  const ProgramRun run = runZentrel(arguments, L"", true);
  REQUIRE(run.ended);
  CHECK_EQ(run.exitCode, DWORD(0));
  CHECK(run.shownTitle == L"Zentrel");
  CHECK_EQ(run.record, std::string("argument --profile\n"
                                   "argument \xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0\n"
                                   "argument \xF0\x9F\x98\x80 x\n"
                                   "argument \n" // an unpaired surrogate cannot be converted
                                   "argument --server=http://h:1\n"
                                   "plugin audio_player\n"
                                   "plugin file_picker\n"
                                   "plugin secure_storage\n"
                                   "plugin audio_recorder\n"
                                   "plugin url_launcher\n"
                                   "frames 1\n"));
  // Standard output shares the pipe, so this also shows that nothing was printed there.
  CHECK_EQ(run.standardError, std::string());
}

// No close is requested here: the program has to end by itself before runZentrel's deadline.
TEST_CASE(theProgramEndsWithOneWhenTheEngineCannotStart) {
  for (const wchar_t *failure : {L"no-engine", L"no-view"}) {
    const ProgramRun run = runZentrel({}, failure, false);
    REQUIRE(run.ended);
    CHECK_EQ(run.exitCode, DWORD(1));
    // The child's stderr is in text mode, so "\n" arrives as "\r\n", unlike in the capture within
    // the test process.
    CHECK_EQ(run.standardError, std::string("Failed to create view controller.\r\n"));
    CHECK(run.record.find("frames 0\n") != std::string::npos);
  }
}

TEST_CASE(theExecutableCarriesItsVersionIconAndManifest) {
  const std::wstring path = zentrelExe();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  REQUIRE(size > 0);
  std::vector<BYTE> block(size);
  REQUIRE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO *fixed = nullptr;
  UINT fixedLength = 0;
  REQUIRE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &fixedLength) && fixed);
  // Each half packs two 16-bit numbers: 0x00000001 is 0 and 1, 0x00080009 is 8 and 9, together the
  // 0.1.8+9 of the strings below.
  CHECK_EQ(fixed->dwFileVersionMS, DWORD(0x00000001));
  CHECK_EQ(fixed->dwFileVersionLS, DWORD(0x00080009));
  CHECK_EQ(fixed->dwProductVersionMS, DWORD(0x00000001));
  CHECK_EQ(fixed->dwProductVersionLS, DWORD(0x00080009));
  CHECK_EQ(fixed->dwFileType, DWORD(VFT_APP));

  struct Translation {
    WORD language;
    WORD codePage;
  } *translations = nullptr;
  UINT translationsLength = 0;
  REQUIRE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translations),
                         &translationsLength) &&
          translationsLength >= sizeof(Translation));
  // Four hex digits for the language, four for the code page and the terminator.
  wchar_t translation[9];
  std::swprintf(translation, 9, L"%04x%04x", translations->language, translations->codePage);
  const std::pair<const wchar_t *, const wchar_t *> strings[] = {
      {L"FileDescription", L"Zentrel"},      {L"ProductName", L"Zentrel"}, {L"InternalName", L"Zentrel"},
      {L"OriginalFilename", L"Zentrel.exe"}, {L"FileVersion", L"0.1.8+9"}, {L"ProductVersion", L"0.1.8+9"},
  };
  for (const auto &[name, expected] : strings) {
    // CHECK_EQ cannot describe wide strings, so CHECK compares them and the actual value is
    // printed by hand when it fails.
    if (!CHECK(versionString(block, translation, name) == expected))
      std::printf("    %ls is %ls\n", name, versionString(block, translation, name).c_str());
  }

  // Loaded as data: the resources can be looked up and none of the program's code runs.
  HMODULE image = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  REQUIRE(image);
  CHECK(FindResourceW(image, MAKEINTRESOURCEW(Win32Window::kIconResource), RT_GROUP_ICON) != nullptr);
  HRSRC manifestResource = FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST);
  if (CHECK(manifestResource != nullptr)) {
    const auto *text = static_cast<const char *>(LockResource(LoadResource(image, manifestResource)));
    // Resource data has no terminating null, so the length comes from SizeofResource.
    const std::string manifest(text, SizeofResource(image, manifestResource));
    for (const char *part : {"<requestedExecutionLevel level=\"asInvoker\"", ">PerMonitorV2</dpiAwareness>",
                             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"}) {
      if (!CHECK(manifest.find(part) != std::string::npos))
        std::printf("    missing: %s\n", part);
    }
  }
  FreeLibrary(image);
}

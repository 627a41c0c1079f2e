#include "host_entry.h"

#include "engine_window.h"
#include "host_arguments.h"

#include <objbase.h>
#include <shellapi.h>

#include <io.h>

#include <cstdio>

ProjectDescription ProjectDescription::fromDataDirectory(std::vector<std::string> entryArguments) {
  return {L"data\\assets", L"data\\icudtl.dat", L"data\\app.so", std::move(entryArguments)};
}

std::vector<std::string> commandLineArguments() {
  int count = 0;
  LPWSTR *arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments)
    return {};
  std::vector<std::u16string> commandLine;
  commandLine.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const std::wstring_view argument(arguments[i]);
    commandLine.emplace_back(argument.begin(), argument.end());
  }
  LocalFree(arguments);
  return entryArgumentsFromUtf16(commandLine);
}

void attachConsole(EngineEmbedding &embedding) {
  if (AttachConsole(ATTACH_PARENT_PROCESS) || !IsDebuggerPresent() || !AllocConsole())
    return;
  // Unbuffered, so what is written shows at once in the new console.
  if (_wfreopen(L"CONOUT$", L"w", stdout))
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (_wfreopen(L"CONOUT$", L"w", stderr))
    std::setvbuf(stderr, nullptr, _IONBF, 0);
  else
    _dup2(_fileno(stdout), 2);
  embedding.resyncOutputStreams();
}

int runEngineWindow(EngineEmbedding &embedding, ProjectDescription project) {
  EngineWindow window(embedding, std::move(project));
  window.setMinimumSize(HostGeometry::kMinimumClientSize);
  if (!window.create(L"Zentrel", HostGeometry::kOrigin, HostGeometry::kSize))
    return 1;
  window.setQuitOnClose(true);

  MSG message{};
  BOOL received = FALSE;
  // -1 is an error, not a message: the loop ends on it too, and so does the program, with 1.
  while ((received = GetMessageW(&message, nullptr, 0, 0)) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The quit message carries the code: 0 when the window was closed.
  return received == 0 ? int(message.wParam) : 1;
}

int runHostProgram(EngineEmbedding &embedding) {
  attachConsole(embedding);
  // The plug-ins use COM on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const int exitCode = runEngineWindow(embedding, ProjectDescription::fromDataDirectory(commandLineArguments()));
  if (SUCCEEDED(com))
    CoUninitialize();
  return exitCode;
}

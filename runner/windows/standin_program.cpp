// Zentrel.exe built with the stand-in engine, steered from the environment so the whole program
// can be tried from outside:
//   ZENTREL_STANDIN_FAILURE  "no-engine" or "no-view": the view cannot be created
//   ZENTREL_STANDIN_RECORD   a file that receives, when the program ends, one line per entry
//                            argument ("argument <UTF-8>"), per plug-in ("plugin <name>") and
//                            the number of frames rendered ("frames <n>")
#include "standin_engine.h"

#include <cstdio>
#include <string>

namespace {
std::wstring environmentVariable(const wchar_t *name) {
  wchar_t buffer[1024];
  const DWORD length = GetEnvironmentVariableW(name, buffer, DWORD(std::size(buffer)));
  return length > 0 && length < std::size(buffer) ? std::wstring(buffer, length) : std::wstring();
}

StandInOptions optionsFromEnvironment() {
  StandInOptions options;
  const std::wstring failure = environmentVariable(L"ZENTREL_STANDIN_FAILURE");
  if (failure == L"no-engine")
    options.failure = StandInOptions::Failure::noEngine;
  else if (failure == L"no-view")
    options.failure = StandInOptions::Failure::noView;
  return options;
}

class RecordingStandInEmbedding : public StandInEmbedding {
public:
  RecordingStandInEmbedding()
      : StandInEmbedding(optionsFromEnvironment()), m_path(environmentVariable(L"ZENTREL_STANDIN_RECORD")) {}

  ~RecordingStandInEmbedding() override {
    if (m_path.empty())
      return;
    FILE *file = _wfopen(m_path.c_str(), L"wb");
    if (!file)
      return;
    for (const std::string &argument : record().project.entryArguments)
      std::fprintf(file, "argument %s\n", argument.c_str());
    for (const std::string &plugin : record().plugins)
      std::fprintf(file, "plugin %s\n", plugin.c_str());
    std::fprintf(file, "frames %d\n", record().framesRendered);
    std::fclose(file);
  }

private:
  std::wstring m_path;
};
} // namespace

std::unique_ptr<EngineEmbedding> makeEngineEmbedding() {
  return std::make_unique<RecordingStandInEmbedding>();
}

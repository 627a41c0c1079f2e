// Entry of Zentrel.exe.
#include "host_entry.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::unique_ptr<EngineEmbedding> embedding = makeEngineEmbedding();
  return runHostProgram(*embedding);
}

#pragma once

#include "engine.h"
#include "win32_window.h"

#include <memory>

// The host window with the engine's view as its content; shown once the view's first frame is
// rendered.
class EngineWindow : public Win32Window {
public:
  EngineWindow(EngineEmbedding &embedding, ProjectDescription project);
  ~EngineWindow() override;

protected:
  LRESULT messageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept override;
  bool onCreate() override;
  void onDestroy() override;

private:
  EngineEmbedding &m_embedding;
  ProjectDescription m_project;
  std::unique_ptr<EngineView> m_view;
};

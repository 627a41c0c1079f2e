#include "engine_window.h"

#include <cstdio>

EngineWindow::EngineWindow(EngineEmbedding &embedding, ProjectDescription project)
    : m_embedding(embedding), m_project(std::move(project)) {}

EngineWindow::~EngineWindow() {
  onDestroy();
}

bool EngineWindow::onCreate() {
  if (!Win32Window::onCreate())
    return false;

  const RECT area = clientArea();
  m_view = m_embedding.createView(m_project, area.right - area.left, area.bottom - area.top);
  if (!m_view || !m_view->hasEngine() || !m_view->nativeWindow()) {
    m_view.reset();
    std::fputs("Failed to create view controller.\n", stderr);
    std::fflush(stderr);
    return false;
  }
  for (std::string_view plugin : kNativePlugins)
    m_view->registerPlugin(plugin);
  setChildContent(m_view->nativeWindow());
  // Shown only with something in it: the application's first frame.
  m_view->setNextFrameCallback([this] { show(); });
  m_view->forceRedraw();
  return true;
}

void EngineWindow::onDestroy() {
  m_view.reset();
  Win32Window::onDestroy();
}

LRESULT EngineWindow::messageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (m_view) {
    if (const std::optional<LRESULT> result = m_view->handleTopLevelMessage(window, message, wParam, lParam))
      return *result;
  }
  if (message == WM_FONTCHANGE && m_view)
    m_view->reloadSystemFonts();
  return Win32Window::messageHandler(window, message, wParam, lParam);
}

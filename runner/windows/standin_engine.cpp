#include "standin_engine.h"

#include "child_window.h"

#include <cstdio>
#include <utility>

namespace {
constexpr const wchar_t *kViewClassName = L"ZentrelStandInView";
constexpr UINT_PTR kFrameTimer = 1;
constexpr COLORREF kBackground = RGB(0x2F, 0x2E, 0x33);

class StandInView : public EngineView, private ChildWindowHandler {
public:
  StandInView(StandInOptions options, std::shared_ptr<StandInRecord> record, int width, int height)
      : m_options(options), m_record(std::move(record)) {
    m_window = createChildWindow(kViewClassName, this, width, height);
  }

  ~StandInView() override {
    destroyChildWindow(m_window);
    m_record->viewDestroyed = true;
  }

  bool hasEngine() const override { return m_options.failure != StandInOptions::Failure::noEngine; }
  HWND nativeWindow() const override {
    return m_options.failure == StandInOptions::Failure::noView ? nullptr : m_window;
  }

  std::optional<LRESULT> handleTopLevelMessage(HWND, UINT message, WPARAM, LPARAM) override {
    if (m_record->offeredMessages.size() < StandInRecord::kMaxOfferedMessages)
      m_record->offeredMessages.push_back(message);
    if (m_options.handledMessage != 0 && message == m_options.handledMessage)
      return m_options.handledResult;
    return std::nullopt;
  }

  void setNextFrameCallback(std::function<void()> callback) override { m_nextFrame = std::move(callback); }

  void forceRedraw() override {
    ++m_record->redrawRequests;
    SetTimer(m_window, kFrameTimer, m_options.frameDelayMs, nullptr);
  }

  void reloadSystemFonts() override { ++m_record->fontReloads; }
  void registerPlugin(std::string_view name) override { m_record->plugins.emplace_back(name); }

private:
  std::optional<LRESULT> handleChildMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
    case WM_TIMER:
      if (wParam != kFrameTimer)
        return std::nullopt;
      KillTimer(window, kFrameTimer);
      renderFrame();
      return 0;
    case WM_SIZE:
      m_record->viewSizes.push_back({LOWORD(lParam), HIWORD(lParam)});
      return 0;
    case WM_SETFOCUS:
      ++m_record->viewFocused;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      HBRUSH brush = CreateSolidBrush(kBackground);
      FillRect(dc, &paint.rcPaint, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      return 0;
    }
    default:
      return std::nullopt;
    }
  }

  void renderFrame() {
    InvalidateRect(m_window, nullptr, FALSE);
    UpdateWindow(m_window);
    ++m_record->framesRendered;
    // The callback is for the next frame only, and may destroy this view.
    if (std::function<void()> callback = std::exchange(m_nextFrame, nullptr))
      callback();
  }

  StandInOptions m_options;
  std::shared_ptr<StandInRecord> m_record;
  HWND m_window = nullptr;
  std::function<void()> m_nextFrame;
};
} // namespace

StandInEmbedding::StandInEmbedding(StandInOptions options)
    : m_options(options), m_record(std::make_shared<StandInRecord>()) {}

std::unique_ptr<EngineView> StandInEmbedding::createView(const ProjectDescription &project, int width, int height) {
  m_record = std::make_shared<StandInRecord>();
  m_record->project = project;
  m_record->createdSize = {width, height};
  return std::make_unique<StandInView>(m_options, m_record, width, height);
}

void StandInEmbedding::resyncOutputStreams() {
  ++m_record->outputResyncs;
}

#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the host hands the UI engine: where its files are and the application's entry arguments.
struct ProjectDescription {
  // Relative to the executable's directory, all inside "data".
  std::wstring assetsPath;
  std::wstring icuDataPath;
  std::wstring applicationLibraryPath;
  // UTF-8, without the program path.
  std::vector<std::string> entryArguments;

  static ProjectDescription fromDataDirectory(std::vector<std::string> entryArguments);
};

// The native plug-ins, in the order the host registers them with the engine.
inline constexpr std::array<std::string_view, 5> kNativePlugins{"audio_player", "file_picker", "secure_storage",
                                                                "audio_recorder", "url_launcher"};

// One view of the engine inside the host window; it owns the engine and shuts it down when it goes.
class EngineView {
public:
  virtual ~EngineView() = default;

  // A view without an engine or without a native window cannot be shown.
  virtual bool hasEngine() const = 0;
  virtual HWND nativeWindow() const = 0;
  // Offered every message of the top-level window before the host handles it; a value means the
  // view handled it and that is the message's result.
  virtual std::optional<LRESULT> handleTopLevelMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Called once, on the thread of the message loop, when the next frame has been rendered.
  virtual void setNextFrameCallback(std::function<void()> callback) = 0;
  // Renders a frame even when nothing is scheduled.
  virtual void forceRedraw() = 0;
  virtual void reloadSystemFonts() = 0;
  virtual void registerPlugin(std::string_view name) = 0;
};

// The engine's embedding interface as the host uses it.
class EngineEmbedding {
public:
  virtual ~EngineEmbedding() = default;

  // Creates the engine for the project and a view of it with a client area of the given size in
  // physical pixels; nullptr when either cannot be created.
  virtual std::unique_ptr<EngineView> createView(const ProjectDescription &project, int width, int height) = 0;
  // The process's console changed: the engine's own output streams follow it.
  virtual void resyncOutputStreams() {}
};

// The engine this executable is built with.
std::unique_ptr<EngineEmbedding> makeEngineEmbedding();

#pragma once

#include "engine.h"
#include "host_geometry.h"

#include <memory>
#include <string>
#include <vector>

// What the host offered the stand-in engine, kept after its view is gone.
struct StandInRecord {
  ProjectDescription project;
  HostSize createdSize;
  std::vector<std::string> plugins;
  // Top-level messages offered to the view, in order (the first kMaxOfferedMessages).
  std::vector<UINT> offeredMessages;
  // Client sizes the view's own window was given, in order.
  std::vector<HostSize> viewSizes;
  int viewFocused = 0;
  int redrawRequests = 0;
  int framesRendered = 0;
  int fontReloads = 0;
  int outputResyncs = 0;
  bool viewDestroyed = false;

  static constexpr size_t kMaxOfferedMessages = 10000;
};

struct StandInOptions {
  enum class Failure { none, noEngine, noView };
  Failure failure = Failure::none;
  // How long after a redraw is asked for the frame is rendered.
  UINT frameDelayMs = 20;
  // A top-level message the view claims as its own, answered with `handledResult`; 0 for none.
  UINT handledMessage = 0;
  LRESULT handledResult = 0;
};

// A stand-in for the UI engine, so the host builds and runs without one: its view is a plain
// child window that renders a frame (fills itself with the application's background) a short
// time after a redraw is asked for, and it records everything the host offers it.
class StandInEmbedding : public EngineEmbedding {
public:
  explicit StandInEmbedding(StandInOptions options = {});

  std::unique_ptr<EngineView> createView(const ProjectDescription &project, int width, int height) override;
  void resyncOutputStreams() override;

  // The record of the last view created.
  const StandInRecord &record() const { return *m_record; }

private:
  StandInOptions m_options;
  std::shared_ptr<StandInRecord> m_record;
};

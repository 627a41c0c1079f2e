/*
 * Finds the default microphone by asking the sound server for its source name and matching that
 * against the ids of Qt's inputs. The question runs on a private PulseAudio loop that blocks the
 * caller until the answer, a failure or the deadline. An empty name, or one that no input carries,
 * leads to Qt's default.
 */
#include "default_audio_input.h"

#include <QElapsedTimer>
#include <QMediaDevices>

#include <algorithm>

#ifdef ZENTREL_HAVE_PULSE
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#endif

#ifdef ZENTREL_HAVE_PULSE
namespace {

struct Query {
  QByteArray source;
  bool done = false;
};

void onServerInfo(pa_context *, const pa_server_info *info, void *userdata) {
  auto *query = static_cast<Query *>(userdata);
  if (info && info->default_source_name)
    query->source = QByteArray(info->default_source_name);
  // Set even without a name, so a failed query ends the wait at once.
  query->done = true;
}

} // namespace
#endif

QByteArray soundServerDefaultSource(std::chrono::milliseconds timeout) {
#ifdef ZENTREL_HAVE_PULSE
  pa_mainloop *loop = pa_mainloop_new();
  if (!loop)
    return {};
  pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "zentrel");
  Query query;
  pa_operation *operation = nullptr;
  // A private loop run here until the answer or the deadline: the call never waits longer.
  if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
    QElapsedTimer clock;
    clock.start();
    while (!query.done && clock.elapsed() < timeout.count()) {
      const pa_context_state_t state = pa_context_get_state(context);
      if (!PA_CONTEXT_IS_GOOD(state))
        break;
      // The null check keeps the question from being sent again on later turns.
      if (state == PA_CONTEXT_READY && !operation)
        operation = pa_context_get_server_info(context, onServerInfo, &query);
      // The poll takes microseconds: 500 ms left becomes 500000. At least 1 ms is passed, since a
      // negative timeout would wait without limit.
      const qint64 left = std::max<qint64>(1, timeout.count() - clock.elapsed());
      if (pa_mainloop_prepare(loop, int(left * 1000)) < 0 || pa_mainloop_poll(loop) < 0 ||
          pa_mainloop_dispatch(loop) < 0)
        break;
    }
  }
  // Cancelled first, so the callback can no longer write to the local query.
  if (operation) {
    pa_operation_cancel(operation);
    pa_operation_unref(operation);
  }
  if (context) {
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
  pa_mainloop_free(loop);
  return query.source;
#else
  Q_UNUSED(timeout);
  return {};
#endif
}

QAudioDevice sessionDefaultAudioInput() {
  const QByteArray source = soundServerDefaultSource();
  if (!source.isEmpty()) {
    for (const QAudioDevice &device : QMediaDevices::audioInputs())
      if (device.id() == source)
        return device;
  }
  return QMediaDevices::defaultAudioInput();
}

// Figures of the open conversation against its targets, all in one run:
//   1. with 10,000 messages loaded, one realtime insert ("message_created") and one status change
//      ("message_status_changed") applied to the list model, with and without the list view
//      attached (median and 99th percentile; target: p99 at most 1 ms);
//   2. frames while scrolling through those messages at 2,000 px/s, software renderer, 1280 × 720
//      (99th percentile frame time; target: at most 16 ms);
//   3. resident memory with 50 and with 10,000 messages (target: at most 4 KB per message beyond
//      its text);
//   4. a realtime message of 1 MB (from a server that does not keep the 20,000 code unit limit)
//      while the conversation is shown: reading the frame, applying it and the next frame together
//      within the link budget and one frame (target: at most 66 ms), and frames after it as usual
//      (target: median at most 16 ms);
//   5. frames while the mouse scrolls those messages: middle-click autoscroll at 1,430 px/s and at
//      its top speed of 9,600 px/s, and a drag selection held above the list (edge scrolling at
//      1,250 px/s, the run growing every frame), software renderer, 1280 × 720 (99th percentile
//      frame time, each frame's tick and rendering together; target: at most 16 ms). The CPU
//      time of the same frames is printed beside it: on a busy machine the wall time also counts
//      what other processes took.
//
//   build/bin/conversation_bench [frames]     (default: scroll through the whole history; the
//                                              mouse runs stop after 1,800 frames)
//
// Always offscreen with the software renderer. The server address points at a closed local port:
// the syncs the events schedule fail quietly, as they would without a network.
#include "bench_process.h"
#include "app_context.h"
#include "app_language.h"
#include "app_theme.h"
#include "avatar_image_provider.h"
#include "chat_realtime_handler.h"
#include "chat_screen_state.h"
#include "clock.h"
#include "message_list_controller.h"
#include "message_list_model.h"
#include "message_markup.h"
#include "scroll_range.h"
#include "middle_click_autoscroll.h"
#include "platform_services.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTcpServer>

#include <boost/json.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr qint64 kOwn = 17;
constexpr qint64 kPeer = 42;
constexpr int kMessages = 10000;

QString timeOf(int i) {
  return QStringLiteral("2026-%1-%2T%3:%4:%5.000Z")
      .arg(1 + i / (28 * 1440), 2, 10, QLatin1Char('0'))
      .arg(1 + (i / 1440) % 28, 2, 10, QLatin1Char('0'))
      .arg((i / 60) % 24, 2, 10, QLatin1Char('0'))
      .arg(i % 60, 2, 10, QLatin1Char('0'))
      .arg(i % 7, 2, 10, QLatin1Char('0'));
}

// A conversation as people write it: short and long texts, links, quotes, forwards, edits.
ChatMessage messageAt(int i) {
  static const QStringList bodies{
      QStringLiteral("ok"),
      QStringLiteral("Привет! Как дела?"),
      QStringLiteral("See https://example.com/docs/guide and tell me what you think about it"),
      QStringLiteral("Встречаемся завтра в 10 у входа, не опаздывай, пожалуйста. Я возьму билеты и кофе."),
      QStringLiteral("A longer message that wraps over a few lines in the bubble, because some people write "
                     "whole paragraphs in a chat and the list has to lay them out while it scrolls by."),
      QStringLiteral("notes.txt is on www.files.example.org/shared 👍")};
  ChatMessage::Fields f;
  f.id = i + 1;
  f.senderUserId = (i / 3) % 2 ? kOwn : kPeer;
  f.receiverUserId = f.senderUserId == kOwn ? kPeer : kOwn;
  QString text = bodies[i % bodies.size()];
  if (i % 11 == 0 && i > 0) {
    ReplySnapshot quote;
    quote.messageId = i;
    quote.senderUserId = kPeer;
    quote.senderLabel = QStringLiteral("Anna Petrova");
    quote.previewText = bodies[(i - 1) % bodies.size()].left(72);
    text = MessageMarkup::replyMarker(quote) + text;
  }
  if (i % 17 == 0)
    text = MessageMarkup::forwardMarker(QStringLiteral("Boris")) + text;
  f.text = text;
  f.createdAt = timeOf(i);
  if (i % 13 == 0)
    f.editedAt = timeOf(i + 1);
  if (f.senderUserId == kOwn) {
    f.deliveredAt = timeOf(i);
    if (i < kMessages - 20)
      f.readAt = timeOf(i + 1);
  }
  return ChatMessage(f);
}

QList<ChatMessage> history(int count) {
  QList<ChatMessage> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i)
    out.append(messageAt(i));
  return out;
}

qint64 textBytes(const QList<ChatMessage> &messages) {
  qint64 bytes = 0;
  for (const ChatMessage &m : messages)
    bytes += m.text().size() * 2;
  return bytes;
}

ChatRealtimeEvent event(const char *type, boost::json::object payload) {
  return {QString::fromLatin1(type), payload};
}

boost::json::object messageObject(qint64 id, qint64 sender, const QString &createdAt) {
  return {{"id", id},
          {"senderUserId", sender},
          {"receiverUserId", sender == kOwn ? kPeer : kOwn},
          {"text", "a new message from the peer, arriving right now"},
          {"createdAt", createdAt.toStdString()}};
}

struct Percentiles {
  double median = 0;
  double p99 = 0;
  double max = 0;
};

Percentiles percentiles(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  if (values.empty())
    return {};
  return {values[values.size() / 2], values[std::min(values.size() - 1, values.size() * 99 / 100)], values.back()};
}

// Virtual time stepped by the benchmark: the frame ticks of the mouse's scrolling come exactly
// when a frame is measured.
class SteppedClock final : public Clock {
public:
  class Timer final : public ClockTimer {
  public:
    Timer(SteppedClock &clock, QObject *parent) : ClockTimer(parent), m_clock(clock) { clock.m_timers.push_back(this); }
    ~Timer() override { std::erase(m_clock.m_timers, this); }
    void start(std::chrono::milliseconds interval) override {
      m_due = m_clock.m_nowMs + interval.count();
      m_interval = interval.count();
      m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }
    bool isSingleShot() const override { return m_singleShot; }

    SteppedClock &m_clock;
    qint64 m_due = 0;
    qint64 m_interval = 0;
    bool m_active = false;
    bool m_singleShot = false;
  };

  QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(m_nowMs, Qt::UTC); }
  std::unique_ptr<ClockTimer> createTimer(QObject *parent) override { return std::make_unique<Timer>(*this, parent); }

  // Moves time on and fires what came due, once each.
  void step(qint64 ms) {
    m_nowMs += ms;
    const std::vector<Timer *> timers = m_timers;
    for (Timer *timer : timers) {
      if (!timer->m_active || timer->m_due > m_nowMs)
        continue;
      timer->m_active = !timer->m_singleShot;
      timer->m_due = m_nowMs + std::max<qint64>(timer->m_interval, 1);
      emit timer->timeout();
    }
  }

private:
  qint64 m_nowMs = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
  std::vector<Timer *> m_timers;
};

// One conversation with its context, optionally shown in a 1280 × 720 window.
struct Conversation {
  explicit Conversation(const QString &baseUrl, Clock *withClock = nullptr) {
    context.clock = withClock ? withClock : &clock;
    context.network = &network;
    context.language = AppLanguage::instance();
    context.platform = &platform;
    context.api = ApiConfig::resolve(baseUrl);
    state = std::make_unique<ChatScreenState>(
        context, ChatScreenParams{kPeer, QStringLiteral("Anna Petrova"), true, std::nullopt, {}, {}});
    state->setOwnUserId(kOwn);
  }
  ~Conversation() {
    view.reset();
    engine.reset();
    state.reset();
  }

  void show() {
    engine = std::make_unique<QQmlEngine>();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->addImageProvider(QStringLiteral("avatar"), new AvatarImageProvider());
    view = std::make_unique<QQuickView>(engine.get(), nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(1280, 720);
    view->setInitialProperties({{QStringLiteral("state"), QVariant::fromValue(state.get())}});
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/Chat/ChatScreen.qml")));
    for (const QQmlError &e : view->errors())
      std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
    view->show();
    frame();
    frame();
  }

  // Renders one frame and waits until it is on screen; its time in milliseconds.
  double frame() {
    bool swapped = false;
    const QMetaObject::Connection c =
        QObject::connect(view.get(), &QQuickWindow::frameSwapped, view.get(), [&] { swapped = true; });
    QElapsedTimer timer;
    timer.start();
    view->update();
    while (!swapped && timer.elapsed() < 2000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(c);
    return double(timer.nsecsElapsed()) / 1e6;
  }

  SystemClock clock;
  QNetworkAccessManager network;
  PlatformServices platform;
  AppContext context;
  std::unique_ptr<ChatScreenState> state;
  std::unique_ptr<QQmlEngine> engine;
  std::unique_ptr<QQuickView> view;
};

void updates(const QString &baseUrl, bool withView) {
  Conversation c(baseUrl);
  c.state->messages()->setMessages(history(kMessages));
  if (withView)
    c.show();
  ChatRealtimeHandler &handler = *c.state->realtime();
  const int rounds = 2000;
  std::vector<double> inserts;
  std::vector<double> statuses;
  for (int i = 0; i < rounds; ++i) {
    const qint64 id = kMessages + 1 + i;
    const ChatRealtimeEvent created =
        event("message_created", {{"message", messageObject(id, kPeer, timeOf(kMessages + i))}});
    QElapsedTimer timer;
    timer.start();
    handler.handleRealtimeEvent(created);
    inserts.push_back(double(timer.nsecsElapsed()) / 1e6);

    // A tick on one of the own messages, anywhere in the history.
    const qint64 target = 1 + qint64((i * 7919) % kMessages);
    const ChatRealtimeEvent status =
        event("message_status_changed", {{"messageId", target},
                                         {"senderUserId", kOwn},
                                         {"receiverUserId", kPeer},
                                         {"deliveredAt", timeOf(kMessages + 2 * i).toStdString()}});
    timer.restart();
    handler.handleRealtimeEvent(status);
    statuses.push_back(double(timer.nsecsElapsed()) / 1e6);
    if (withView && i % 50 == 0)
      c.frame();
  }
  const Percentiles in = percentiles(inserts);
  const Percentiles st = percentiles(statuses);
  std::printf("  %-34s median %.3f ms, p99 %.3f ms, max %.3f ms\n",
              withView ? "insert (list view attached)" : "insert (model)", in.median, in.p99, in.max);
  if (c.state->messages()->size() != kMessages + rounds)
    std::printf("  (the inserts did not all land: %lld rows)\n", qint64(c.state->messages()->size()));
  std::printf("  %-34s median %.3f ms, p99 %.3f ms, max %.3f ms\n",
              withView ? "status change (list view attached)" : "status change (model)", st.median, st.p99, st.max);
}

void scrolling(const QString &baseUrl, int maxFrames) {
  Conversation c(baseUrl);
  c.state->messages()->setMessages(history(kMessages));
  c.show();
  QQuickItem *list = nullptr;
  for (QQuickItem *item : c.view->contentItem()->findChildren<QQuickItem *>())
    if (item->objectName() == QLatin1String("messageList"))
      list = item;
  if (!list) {
    std::printf("  no message list\n");
    return;
  }
  MessageListController &controller = *c.state->listController();
  // 2,000 px/s at 60 frames a second: 33.3 px a frame towards the oldest end.
  const double step = 2000.0 / 60.0;
  std::vector<double> frames;
  QElapsedTimer total;
  total.start();
  int stuck = 0;
  while (int(frames.size()) < maxFrames && stuck < 3) {
    const double before = list->property("contentY").toDouble();
    list->setProperty("contentY", before - step);
    frames.push_back(c.frame());
    // At the oldest end the list no longer moves.
    const MessageListController::Metrics m = controller.metrics();
    stuck = (m.offset >= m.maxExtent - 0.5 || list->property("contentY").toDouble() >= before) ? stuck + 1 : 0;
  }
  const Percentiles p = percentiles(frames);
  const MessageListController::Metrics end = controller.metrics();
  std::printf("  scrolled %.0f%% of the history (%.0f of %.0f px)\n", 100 * end.offset / std::max(1.0, end.maxExtent),
              end.offset, end.maxExtent);
  std::printf("  %d frames over %.0f px (%.1f s of scrolling, ran %.1f s)\n", int(frames.size()), frames.size() * step,
              frames.size() / 60.0, double(total.elapsed()) / 1000);
  std::printf("  frame time: median %.2f ms, p99 %.2f ms, max %.2f ms\n", p.median, p.p99, p.max);
  std::printf("  resident after scrolling (every row's texts made once): %lld KB\n", residentKb());
}

QQuickItem *findNamed(QQuickView &view, const char *name) {
  for (QQuickItem *item : view.contentItem()->findChildren<QQuickItem *>())
    if (item->objectName() == QLatin1String(name))
      return item;
  return nullptr;
}

void mouse(QQuickView &view, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, view.mapToGlobal(at), button, buttons, Qt::NoModifier);
  QGuiApplication::sendEvent(&view, &event);
}

// Frames while the mouse scrolls: each is one tick of the scrolling and the frame it draws.
void mouseScrolling(const QString &baseUrl, int maxFrames, const char *what) {
  SteppedClock stepped;
  Conversation c(baseUrl, &stepped);
  c.state->messages()->setMessages(history(kMessages));
  c.show();
  QQuickItem *list = findNamed(*c.view, "messageList");
  if (!list) {
    std::printf("  no message list\n");
    return;
  }
  const QPointF centre = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
  const QString mode = QString::fromLatin1(what);
  if (mode == QLatin1String("edge")) {
    // Held on the newest message, then dragged above the top of the list.
    const QPointF start = list->mapToScene(QPointF(list->width() / 2, list->height() - 30));
    mouse(*c.view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    mouse(*c.view, QEvent::MouseMove, start - QPointF(0, 20), Qt::NoButton, Qt::LeftButton);
    const QPointF above = list->mapToScene(QPointF(list->width() / 2, -30));
    mouse(*c.view, QEvent::MouseMove, above, Qt::NoButton, Qt::LeftButton);
  } else {
    mouse(*c.view, QEvent::MouseButtonPress, centre, Qt::MiddleButton, Qt::MiddleButton);
    mouse(*c.view, QEvent::MouseButtonRelease, centre, Qt::MiddleButton, Qt::NoButton);
    const double distance = mode == QLatin1String("top speed") ? 436 : 152;
    mouse(*c.view, QEvent::MouseMove, centre - QPointF(0, distance), Qt::NoButton, Qt::NoButton);
    auto *autoscroll = qobject_cast<MiddleClickAutoscroll *>(findNamed(*c.view, "messageAutoscroll"));
    if (!autoscroll || !autoscroll->isActive()) {
      std::printf("  autoscroll did not start\n");
      return;
    }
  }
  // Towards the oldest end: the position in content coordinates falls. (The distance from the
  // newest end is an estimate the list refines as it makes rows, so it is not counted on.)
  const double start = scrollRange(list, Qt::Vertical)->position;
  std::vector<double> frames;
  std::vector<double> cpu;
  std::vector<double> ticks;
  int stuck = 0;
  while (int(frames.size()) < maxFrames && stuck < 3) {
    const double before = scrollRange(list, Qt::Vertical)->position;
    const double cpuStart = threadCpuMs();
    QElapsedTimer timer;
    timer.start();
    stepped.step(16);
    ticks.push_back(double(timer.nsecsElapsed()) / 1e6);
    frames.push_back(ticks.back() + c.frame());
    cpu.push_back(threadCpuMs() - cpuStart);
    stuck = scrollRange(list, Qt::Vertical)->position >= before - 0.01 ? stuck + 1 : 0;
  }
  const Percentiles p = percentiles(frames);
  const Percentiles w = percentiles(cpu);
  const Percentiles t = percentiles(ticks);
  std::printf("  %-12s %d frames over %.0f px; frame time: median %.2f ms, p99 %.2f ms, max %.2f ms\n", what,
              int(frames.size()), start - scrollRange(list, Qt::Vertical)->position, p.median, p.p99, p.max);
  std::printf("  %-12s its CPU time: median %.2f ms, p99 %.2f ms; the tick alone: median %.2f ms, p99 %.2f ms\n", "",
              w.median, w.p99, t.median, t.p99);
  if (mode == QLatin1String("edge"))
    std::printf("  %-12s %lld messages selected on the way\n", "", qint64(c.state->selectedMessageIds().size()));
}

void memory(const QString &baseUrl) {
  Conversation c(baseUrl);
  c.show();
  const QList<ChatMessage> few = history(50);
  c.state->messages()->setMessages(few);
  c.frame();
  const qint64 at50 = residentKb();
  const QList<ChatMessage> many = history(kMessages);
  c.state->messages()->setMessages(many);
  c.frame();
  c.frame();
  const qint64 at10000 = residentKb();
  const double perMessage = double(at10000 - at50) * 1024 / double(kMessages - 50);
  const double textPerMessage = double(textBytes(many) - textBytes(few)) / double(kMessages - 50);
  std::printf("  resident: %lld KB with 50 messages, %lld KB with %d\n", at50, at10000, kMessages);
  std::printf("  per message: %.0f bytes, of which text %.0f bytes: %.2f KB beyond its text\n", perMessage,
              textPerMessage, (perMessage - textPerMessage) / 1024);
}

void hostileMessage(const QString &baseUrl) {
  Conversation c(baseUrl);
  c.state->messages()->setMessages(history(50));
  c.show();
  QString text;
  while (text.size() < (1 << 20))
    text += QStringLiteral("Встречаемся у входа, see example.com/path and https://a.io/x?y=1 ok. ");
  boost::json::object message = messageObject(100000, kPeer, timeOf(60));
  message["text"] = text.toStdString();
  boost::json::object frame{{"type", "message_created"}, {"message", message}};
  const std::string bytes = boost::json::serialize(frame);

  QElapsedTimer timer;
  timer.start();
  const std::optional<ChatRealtimeEvent> event = ChatRealtimeEvent::fromFrame(QByteArrayView(bytes));
  const double read = double(timer.nsecsElapsed()) / 1e6;
  timer.restart();
  if (event)
    c.state->realtime()->handleRealtimeEvent(*event);
  const double applied = double(timer.nsecsElapsed()) / 1e6;
  const double first = c.frame();
  std::vector<double> after;
  for (int i = 0; i < 30; ++i)
    after.push_back(c.frame());
  const Percentiles p = percentiles(after);
  std::printf("  %.1f MB frame: read %.1f ms, applied %.1f ms, next frame %.1f ms: %.1f ms together\n",
              double(bytes.size()) / (1 << 20), read, applied, first, read + applied + first);
  std::printf("  frames after it: median %.2f ms, p99 %.2f ms (rows: %lld)\n", p.median, p.p99,
              qint64(c.state->messages()->size()));
}

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  QGuiApplication::setFont(AppTheme::defaultFont());
  const int maxFrames = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;

  // A port that refuses connections: nothing is listening on it once the probe is closed.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const QString baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
  probe.close();

  std::printf("Memory (target: at most 4 KB per message beyond its text)\n");
  memory(baseUrl);
  std::printf("Realtime updates with %d messages loaded (target: p99 at most 1 ms)\n", kMessages);
  updates(baseUrl, false);
  updates(baseUrl, true);
  std::printf("A 1 MB realtime message while shown (targets: at most 66 ms together, then median frames at most "
              "16 ms)\n");
  hostileMessage(baseUrl);
  std::printf("Scrolling at 2,000 px/s, software renderer, 1280 x 720 (target: p99 at most 16 ms)\n");
  scrolling(baseUrl, maxFrames);
  std::printf("Scrolling with the mouse, software renderer, 1280 x 720 (target: p99 at most 16 ms)\n");
  const int mouseFrames = std::min(maxFrames, 1800);
  mouseScrolling(baseUrl, mouseFrames, "autoscroll");
  mouseScrolling(baseUrl, mouseFrames, "top speed");
  mouseScrolling(baseUrl, mouseFrames, "edge");
  return 0;
}

/*
 * Runs inside each measured process: it opens either a bare view or the real client's window and
 * attaches a Probe to it. Swapped frames drive most of the reporting, as the probe looks up items
 * by object name after a frame and prints the moment they first qualify. Commands arrive on stdin,
 * and opening a dialog is answered by a later frame rather than by the command itself. The probe's
 * output goes through one flushing helper, so the parent can read facts as they happen.
 */
#include "idle_child.h"

#include "host_window.h"
#include "plugin_registration.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickItem>
#include <QQuickView>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <unistd.h>

// The monotonic clock is shared by all processes on the machine, so the parent can subtract a time
// it took itself from one a child printed. 2 s and 500,000,000 ns give 2,500,000.
qint64 monotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

namespace {

// A pipe makes stdout fully buffered, so without the flush a line could stay in this process while
// the parent waits for it.
void say(const QByteArray &line) {
  std::fputs(line.constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Searches the visual tree depth first, the item itself before its children, and returns the first
// match. A null root gives null, so callers can pass on whatever they have.
QQuickItem *findItem(QQuickItem *item, const QString &name) {
  if (!item)
    return nullptr;
  if (item->objectName() == name)
    return item;
  const QList<QQuickItem *> children = item->childItems();
  for (QQuickItem *child : children)
    if (QQuickItem *found = findItem(child, name))
      return found;
  return nullptr;
}

// Watches the window's frames and answers the parent's commands; it only works when a frame is
// drawn or a command arrives.
class Probe : public QObject {
public:
  // Has to be constructed before the scene graph starts, or the renderer line is lost. The frame
  // slot runs on the probe's own thread even when a render thread emits the signal, so its
  // counters need no lock.
  Probe(QQuickWindow *window, bool client) : m_window(window), m_client(client), m_stdin(0, QSocketNotifier::Read) {
    connect(window, &QQuickWindow::frameSwapped, this, &Probe::onFrame);
    // On the render thread, where the graphics context is current.
    connect(window, &QQuickWindow::sceneGraphInitialized, window, [] {
      QOpenGLContext *context = QOpenGLContext::currentContext();
      const GLubyte *name = context ? context->functions()->glGetString(GL_RENDERER) : nullptr;
      say(QByteArray("renderer ") + (name ? "OpenGL " + QByteArray(reinterpret_cast<const char *>(name)) : "not OpenGL"));
    }, Qt::DirectConnection);
    connect(&m_stdin, &QSocketNotifier::activated, this, &Probe::onCommand);
  }

private:
  void onFrame() {
    ++m_frames;
    if (m_frames == 1)
      say("first-frame " + QByteArray::number(monotonicUs()));
    // The search ends for good once the list has a row; an empty or hidden list does not count as
    // shown.
    if (m_client && !m_listShown) {
      QQuickItem *list = findItem(m_window->contentItem(), QStringLiteral("dialogList"));
      if (list && list->isVisible() && list->property("count").toInt() > 0) {
        m_listShown = true;
        say("list " + QByteArray::number(monotonicUs()));
      }
    }
    // The composer may appear several frames after the click, so each frame looks again until it
    // is visible.
    if (m_opening) {
      QQuickItem *field = findItem(m_window->contentItem(), QStringLiteral("composerField"));
      if (field && field->isVisible()) {
        m_opening = false;
        say("opened " + QByteArray::number(monotonicUs()) + (field->hasActiveFocus() ? " 1" : " 0"));
      }
    }
  }

  void onCommand() {
    char buffer[256];
    const ssize_t n = ::read(0, buffer, sizeof buffer - 1);
    if (n <= 0) {
      // The parent went away.
      m_stdin.setEnabled(false);
      QCoreApplication::exit(0);
      return;
    }
    // One read may hold half a command or several. "fra" followed by "mes\nopen 1003\n" yields two
    // commands, and an unfinished tail waits here for the next read.
    m_pending += QByteArray(buffer, n);
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
      const QList<QByteArray> words = m_pending.left(end).trimmed().split(' ');
      m_pending.remove(0, end + 1);
      if (words.value(0) == "frames")
        say("frames " + QByteArray::number(m_frames));
      else if (words.value(0) == "open")
        open(words.value(1));
      else if (words.value(0) == "grab")
        say(m_window->grabWindow().save(QString::fromLocal8Bit(words.value(1))) ? "grabbed 1" : "grabbed 0");
    }
  }

  void open(const QByteArray &peer) {
    QQuickItem *row = findItem(m_window->contentItem(), QStringLiteral("dialog-item-") + QString::fromLatin1(peer));
    if (!row) {
      say("error no row for " + peer);
      return;
    }
    // Set before the click, so that a frame arriving while the click is handled is already checked
    // for the composer.
    m_opening = true;
    const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
  }

  QQuickWindow *m_window;
  bool m_client;
  QSocketNotifier m_stdin;
  QByteArray m_pending;
  qint64 m_frames = 0;
  bool m_listShown = false;
  bool m_opening = false;
};

} // namespace

int runBareWindow(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  QQuickView view;
  view.setColor(QColor(0x2F, 0x2E, 0x33));
  view.resize(1280, 720);
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setSource(QUrl(QStringLiteral("qrc:/bench/idle/MinimalWindow.qml")));
  Probe probe(&view, false);
  view.show();
  return QGuiApplication::exec();
}

int runClient(int argc, char **argv, const QList<QByteArray> &clientArguments) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("zentrel"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Zentrel"));
  QString profile;
  // Stops one short of the end so that a value always follows the name; a repeated option takes
  // its last value.
  for (qsizetype i = 0; i + 1 < clientArguments.size(); ++i)
    if (clientArguments[i] == "--profile")
      profile = QString::fromUtf8(clientArguments[i + 1]);
  HostWindow host(clientArguments);
  if (!host.create(defaultPluginRegistrations(profile))) {
    std::fprintf(stderr, "idle_bench: %s\n", qPrintable(host.error()));
    return 1;
  }
  Probe probe(host.view(), true);
  return QGuiApplication::exec();
}

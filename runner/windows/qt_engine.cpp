// The UI engine of the shipped program: the application module's Qt Quick scene in a Qt window
// that lives inside a plain Win32 container, which the host makes its child content. Built only
// with Qt for Windows; the tests here use the stand-in engine.
#include "child_window.h"
#include "engine.h"

#include "app_settings.h"
#include "host_window.h"
#include "plugin_registration.h"

#include <QFont>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickView>
#include <QSet>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {
constexpr const wchar_t *kContainerClassName = L"ZentrelQtContainer";

bool isNativePlugin(const QString &name) {
  const QByteArray utf8 = name.toUtf8();
  return std::any_of(kNativePlugins.begin(), kNativePlugins.end(), [&](std::string_view native) {
    return native == std::string_view(utf8.constData(), utf8.size());
  });
}

class QtView : public EngineView, private ChildWindowHandler {
public:
  QtView(QList<QByteArray> arguments, QString profile, int width, int height)
      : m_arguments(std::move(arguments)), m_profile(std::move(profile)) {
    m_container = createChildWindow(kContainerClassName, this, width, height);
    if (!m_container)
      return;
    m_containerWindow.reset(QWindow::fromWinId(WId(m_container)));
    m_host = std::make_unique<HostWindow>(m_arguments);
    // Like an engine that runs its application asynchronously: the entry starts from the message
    // loop, by when the host has registered the plug-ins and placed the container.
    QMetaObject::invokeMethod(
        m_host.get(), [this] { start(); }, Qt::QueuedConnection);
  }

  ~QtView() override {
    m_host.reset();
    m_containerWindow.reset();
    destroyChildWindow(m_container);
  }

  bool hasEngine() const override { return m_host != nullptr; }
  HWND nativeWindow() const override { return m_container; }

  std::optional<LRESULT> handleTopLevelMessage(HWND, UINT, WPARAM, LPARAM) override {
    // Qt's own windows receive what they need from the system directly.
    return std::nullopt;
  }

  void setNextFrameCallback(std::function<void()> callback) override { m_nextFrame = std::move(callback); }

  void forceRedraw() override {
    if (m_host && m_host->view())
      m_host->view()->update();
  }

  void reloadSystemFonts() override {
    // Qt has no public call to re-read the installed fonts; applying the font anew makes every
    // text lay itself out again.
    const QFont font = QGuiApplication::font();
    QGuiApplication::setFont(QFont());
    QGuiApplication::setFont(font);
  }

  void registerPlugin(std::string_view name) override {
    m_nativePlugins.insert(QString::fromUtf8(name.data(), qsizetype(name.size())));
  }

private:
  void start() {
    // The module-side registrations always; the native ones the host asked for.
    QList<PluginRegistration> registrations;
    for (PluginRegistration &registration : defaultPluginRegistrations(m_profile)) {
      if (!isNativePlugin(registration.name) || m_nativePlugins.contains(registration.name))
        registrations.append(std::move(registration));
    }
    QObject::connect(m_host.get(), &HostWindow::firstFrameSwapped, m_host.get(), [this] {
      if (std::function<void()> callback = std::exchange(m_nextFrame, nullptr))
        callback();
    });
    if (!m_host->create(registrations, m_containerWindow.get())) {
      std::fprintf(stderr, "zentrel: %s\n", qPrintable(m_host->error()));
      PostQuitMessage(1);
      return;
    }
    fitViewToContainer();
  }

  void fitViewToContainer() {
    if (!m_host || !m_host->view())
      return;
    RECT area{};
    GetClientRect(m_container, &area);
    MoveWindow(HWND(m_host->view()->winId()), 0, 0, area.right, area.bottom, TRUE);
  }

  std::optional<LRESULT> handleChildMessage(HWND, UINT message, WPARAM, LPARAM) override {
    if (message == WM_SIZE) {
      fitViewToContainer();
      return 0;
    }
    if (message == WM_SETFOCUS && m_host && m_host->view()) {
      SetFocus(HWND(m_host->view()->winId()));
      return 0;
    }
    return std::nullopt;
  }

  QList<QByteArray> m_arguments;
  QString m_profile;
  HWND m_container = nullptr;
  std::unique_ptr<QWindow> m_containerWindow;
  std::unique_ptr<HostWindow> m_host;
  QSet<QString> m_nativePlugins;
  std::function<void()> m_nextFrame;
};

// Qt's application object lives as long as the embedding; the host's message loop drives it, as
// Qt's event dispatcher works through this thread's Win32 messages.
class QtEmbedding : public EngineEmbedding {
public:
  std::unique_ptr<EngineView> createView(const ProjectDescription &project, int width, int height) override {
    QList<QByteArray> arguments;
    for (const std::string &argument : project.entryArguments)
      arguments.append(QByteArray::fromStdString(argument));
    const AppSettings settings = AppSettings::parse(arguments);
    if (!settings.error.isEmpty()) {
      std::fprintf(stderr, "zentrel: %s\n", qPrintable(settings.error));
      return nullptr;
    }
    if (!m_application) {
      m_argv = {m_programName, nullptr};
      m_application = std::make_unique<QGuiApplication>(m_argc, m_argv.data());
      QGuiApplication::setApplicationName(QStringLiteral("zentrel"));
      QGuiApplication::setApplicationDisplayName(QStringLiteral("Zentrel"));
      QGuiApplication::setApplicationVersion(QStringLiteral(ZENTREL_VERSION));
      // Sets up Qt's dispatcher window, through which the host's loop delivers Qt's events.
      QCoreApplication::processEvents();
    }
    auto view = std::make_unique<QtView>(arguments, settings.profile, width, height);
    if (!view->nativeWindow())
      return nullptr;
    return view;
  }

  ~QtEmbedding() override = default;

private:
  char m_programName[8] = "Zentrel";
  int m_argc = 1;
  std::vector<char *> m_argv;
  std::unique_ptr<QGuiApplication> m_application;
};
} // namespace

std::unique_ptr<EngineEmbedding> makeEngineEmbedding() {
  return std::make_unique<QtEmbedding>();
}

#include "host_window.h"

#include "app_entry.h"
#include "app_theme.h"
#include "host_geometry.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>

HostWindow::HostWindow(QList<QByteArray> entryArguments, QObject *parent)
    : QObject(parent), m_arguments(std::move(entryArguments)) {}

HostWindow::~HostWindow() {
  // The view goes before the engine and the entry that own what it shows.
  m_view.reset();
  m_entry.reset();
  m_engine.reset();
}

bool HostWindow::create(const QList<PluginRegistration> &plugins, QWindow *parent) {
  QGuiApplication::setFont(AppTheme::defaultFont());
  m_engine = std::make_unique<QQmlEngine>();
  m_view = std::make_unique<QQuickView>(m_engine.get(), parent);
  m_view->setColor(AppTheme::dark().screenBackground);
  m_view->setResizeMode(QQuickView::SizeRootObjectToView);
  if (parent) {
    m_view->resize(parent->size());
  } else {
    m_view->setTitle(QStringLiteral("Zentrel"));
    m_view->setPosition(HostGeometry::kOrigin.x, HostGeometry::kOrigin.y);
    m_view->resize(HostGeometry::kSize.width, HostGeometry::kSize.height);
    m_view->setMinimumSize(QSize(HostGeometry::kMinimumClientSize.width, HostGeometry::kMinimumClientSize.height));
  }
  m_view->create();
  if (!m_view->handle()) {
    m_error = QStringLiteral("the window could not be created");
    return false;
  }

  m_entry = std::make_unique<AppEntry>(m_arguments);
  m_entry->registerPlugins(plugins);
  if (!m_entry->main(*m_view)) {
    m_error = m_entry->error();
    return false;
  }

  // X11 maps a window before anything is drawn in it, and a compositor would show it empty until
  // then: it stays fully transparent until its first frame is in it. (Wayland shows a surface only
  // with its first buffer; other platforms have nothing on screen to hold back.)
  const bool holdUntilFirstFrame = QGuiApplication::platformName() == QLatin1String("xcb");
  if (holdUntilFirstFrame)
    m_view->setOpacity(0);
  connect(
      m_view.get(), &QQuickWindow::frameSwapped, this,
      [this, holdUntilFirstFrame] {
        if (holdUntilFirstFrame)
          m_view->setOpacity(1);
        emit firstFrameSwapped();
      },
      Qt::SingleShotConnection);
  m_view->show();
  return true;
}

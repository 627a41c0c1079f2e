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

bool HostWindow::create(const QList<PluginRegistration> &plugins) {
  QGuiApplication::setFont(AppTheme::defaultFont());
  m_engine = std::make_unique<QQmlEngine>();
  m_view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
  m_view->setTitle(QStringLiteral("Zentrel"));
  m_view->setColor(AppTheme::dark().screenBackground);
  m_view->setResizeMode(QQuickView::SizeRootObjectToView);
  m_view->setPosition(HostGeometry::kOrigin);
  m_view->resize(HostGeometry::kSize);
  m_view->setMinimumSize(HostGeometry::kMinimumClientSize);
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

  connect(m_view.get(), &QQuickWindow::frameSwapped, this, &HostWindow::firstFrameSwapped,
          Qt::SingleShotConnection);
  // The root is complete and painted on the first exposure, so showing now brings up a window
  // whose first frame is the interface (on the screen background, never a blank flash).
  m_view->show();
  return true;
}

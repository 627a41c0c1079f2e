/*
 * Shows a QML view in a real window and lets a test inspect and drive it. Every load ends in
 * loadWithProperties(), which sets the properties, creates the root item and waits for the window
 * to be exposed. Engine warnings, load errors and a missed exposure gather in one list that later
 * loads add to. Lookups walk the visual item tree, and mouse input goes to the window in window
 * coordinates.
 */
#include "view_harness.h"

#include "app_theme.h"
#include "avatar_image_provider.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>

// ("Auth", "WelcomeScreen") gives qrc:/qt/qml/Zentrel/Auth/WelcomeScreen.qml.
QUrl appViewUrl(const char *module, const char *file) {
  return QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/%1/%2.qml").arg(QLatin1String(module), QLatin1String(file)));
}

ViewHarness::ViewHarness(QSize size)
    : m_engine(std::make_unique<QQmlEngine>()), m_view(std::make_unique<QQuickView>(m_engine.get(), nullptr)) {
  QGuiApplication::setFont(AppTheme::defaultFont());
  m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
  // The engine takes ownership of the provider.
  m_engine->addImageProvider(QStringLiteral("avatar"), new AvatarImageProvider());
  m_engine->setOutputWarningsToStandardError(false);
  QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(), [this](const QList<QQmlError> &list) {
    for (const QQmlError &e : list)
      m_warnings << e.toString();
  });
  m_view->setResizeMode(QQuickView::SizeRootObjectToView);
  m_view->resize(size);
}

// The view uses the engine, so it goes first. Both go while `m_warnings` still exists: it is
// declared last and would otherwise be destroyed before them, though teardown can still report
// warnings into it.
ViewHarness::~ViewHarness() {
  m_view.reset();
  m_engine.reset();
}

QQuickItem *ViewHarness::load(const QUrl &view, QObject *state, const QVariantMap &properties) {
  QVariantMap all = properties;
  // Replaces any "state" entry the caller put in `properties`.
  all.insert(QStringLiteral("state"), QVariant::fromValue(state));
  return loadWithProperties(view, all);
}

QQuickItem *ViewHarness::load(const char *module, const char *file, QObject *state, const QVariantMap &properties) {
  return load(appViewUrl(module, file), state, properties);
}

QQuickItem *ViewHarness::loadWithProperties(const QUrl &view, const QVariantMap &properties) {
  // Must come before setSource(), which creates the root item: required properties need their
  // values at creation.
  m_view->setInitialProperties(properties);
  m_view->setSource(view);
  for (const QQmlError &e : m_view->errors())
    m_warnings << e.toString();
  if (m_view->status() != QQuickView::Ready)
    return nullptr;
  m_view->show();
  // A window that is not exposed only adds a warning; the root item is still returned.
  if (!QTest::qWaitForWindowExposed(m_view.get()))
    m_warnings << QStringLiteral("the view was never exposed");
  return m_view->rootObject();
}

QQuickItem *ViewHarness::root() const { return m_view->rootObject(); }

QQmlEngine *ViewHarness::engine() const { return m_engine.get(); }

// Searches depth first, parent before children, so with duplicate names the earliest in tree order
// wins.
QQuickItem *findItem(QQuickItem *root, const QString &objectName) {
  if (!root)
    return nullptr;
  if (root->objectName() == objectName)
    return root;
  for (QQuickItem *child : root->childItems())
    if (QQuickItem *found = findItem(child, objectName))
      return found;
  return nullptr;
}

QQuickItem *ViewHarness::find(const QString &objectName) const { return findItem(root(), objectName); }

namespace {
// An invisible item ends the descent, so nothing below it is listed. Types are matched by class
// name, subclasses included, which avoids Qt's private headers. Empty texts are skipped.
void collectTexts(QQuickItem *item, QStringList &out) {
  if (!item->isVisible())
    return;
  if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput")) {
    const QString text = item->property("text").toString();
    if (!text.isEmpty())
      out << text;
  }
  for (QQuickItem *child : item->childItems())
    collectTexts(child, out);
}
} // namespace

QStringList ViewHarness::visibleTexts() const {
  QStringList out;
  if (root())
    collectTexts(root(), out);
  return out;
}

// Starts at the window's content item, the parent of the root item, so it also reaches items
// outside the loaded view.
QStringList ViewHarness::windowTexts() const {
  QStringList out;
  collectTexts(m_view->contentItem(), out);
  return out;
}

void ViewHarness::resize(QSize size) {
  m_view->resize(size);
  // Runs the event loop once so that the resize can take effect before the caller goes on.
  QTest::qWait(0);
}

QImage ViewHarness::grab() { return m_view->grabWindow(); }

// The environment variable names the folder; without it, "artifacts" under the working directory
// is used. The folder is created when needed, and false means the image could not be saved.
bool ViewHarness::savePng(const QString &name) {
  QString dir = qEnvironmentVariable("ZENTREL_TEST_ARTIFACTS");
  if (dir.isEmpty())
    dir = QDir::current().filePath(QStringLiteral("artifacts"));
  QDir().mkpath(dir);
  return grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Maps the item's centre to window coordinates: an unscaled 100 by 40 item at (20, 10) is clicked
// at (70, 30).
void ViewHarness::click(QQuickItem *item) {
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void ViewHarness::hover(QQuickItem *item) {
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseMove(m_view.get(), centre.toPoint());
}

// One notch is 120 units of angle delta, so -2 sends -240. sendEvent() delivers directly, so the
// window has handled the event on return.
void ViewHarness::wheel(QPoint at, int notches) {
  QWheelEvent event(at, m_view->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QGuiApplication::sendEvent(m_view.get(), &event);
}

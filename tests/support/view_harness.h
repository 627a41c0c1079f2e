#pragma once

#include <QImage>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QObject;
class QQmlEngine;
class QQuickItem;
class QQuickView;

// Loads one view offscreen with its state, collects every QML warning, and saves screenshots
// under tests/artifacts/ to look at.
class ViewHarness {
public:
  explicit ViewHarness(QSize size = QSize(1280, 720));
  ~ViewHarness();

  // Loads the view with `state` as its required "state" property (plus any other properties).
  // Yields the root item, or nullptr when the view failed (the errors are in `warnings()`).
  QQuickItem *load(const QUrl &view, QObject *state, const QVariantMap &properties = {});
  // The same for a view of the application module by file name: ("Auth", "WelcomeScreen").
  QQuickItem *load(const char *module, const char *file, QObject *state, const QVariantMap &properties = {});
  QQuickItem *loadWithProperties(const QUrl &view, const QVariantMap &properties);

  QQuickView *view() const { return m_view.get(); }
  QQuickItem *root() const;
  QQmlEngine *engine() const;

  // Every warning the engine reported since the harness was made.
  QStringList warnings() const { return m_warnings; }

  // The first item below the root with this objectName.
  QQuickItem *find(const QString &objectName) const;
  // Texts of every visible Text item, in tree order.
  QStringList visibleTexts() const;
  // The same over the whole window, popups in its overlay included.
  QStringList windowTexts() const;

  void resize(QSize size);
  // Renders a frame and yields it.
  QImage grab();
  // Saves a frame as tests/artifacts/<name>.png.
  bool savePng(const QString &name);

  // Mouse helpers in the item's own coordinates (its centre by default).
  void click(QQuickItem *item);
  void hover(QQuickItem *item);
  // Notches of the mouse wheel at a window point, as the window receives them (positive: away
  // from the user).
  void wheel(QPoint at, int notches = 1);

private:
  std::unique_ptr<QQmlEngine> m_engine;
  std::unique_ptr<QQuickView> m_view;
  QStringList m_warnings;
};

QUrl appViewUrl(const char *module, const char *file);

// The first item in the visual tree below `root` (itself included) with this objectName; it also
// finds items made by repeaters and loaders, which are not QObject children.
QQuickItem *findItem(QQuickItem *root, const QString &objectName);

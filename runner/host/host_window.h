#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class AppEntry;
class QQmlEngine;
class QQuickView;
class QWindow;
struct PluginRegistration;

// The main window: titled "Zentrel" at (10, 10), 1280 × 720, never smaller than 960 × 680
// logical pixels, seen on screen only once its first frame is drawn.
class HostWindow : public QObject {
  Q_OBJECT
public:
  explicit HostWindow(QList<QByteArray> entryArguments, QObject *parent = nullptr);
  ~HostWindow() override;

  // Creates the engine and the view, registers the plug-ins and runs the application's entry.
  // Yields false with `error()` set when the window or its interface cannot be created. With a
  // `parent` the view is a child filling it, and the parent owns title, placement and limits.
  bool create(const QList<PluginRegistration> &plugins, QWindow *parent = nullptr);
  QString error() const { return m_error; }
  QQuickView *view() const { return m_view.get(); }

signals:
  void firstFrameSwapped();

private:
  QList<QByteArray> m_arguments;
  std::unique_ptr<QQmlEngine> m_engine;
  std::unique_ptr<QQuickView> m_view;
  std::unique_ptr<AppEntry> m_entry;
  QString m_error;
};

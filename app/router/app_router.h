#pragma once

#include "navigator.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

// The table of full-screen locations and the page stack shown by the root view.
// Each page is a view file plus the state object it shows; the router owns the states.
class AppRouter : public QAbstractListModel, public Navigator {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by the application")
  Q_PROPERTY(QString currentPath READ currentPath NOTIFY currentPathChanged)
  Q_PROPERTY(int depth READ depth NOTIFY currentPathChanged)

public:
  enum Role { ViewUrlRole = Qt::UserRole + 1, PageStateRole, PathRole };

  // Builds the state of a page from the value handed over with the navigation.
  using StateFactory = std::function<QObject *(const QVariant &value)>;

  static constexpr const char *kStartLocation = "/";
  static constexpr const char *kUnknownRouteView = "qrc:/qt/qml/Zentrel/App/UnknownRoutePage.qml";

  explicit AppRouter(QObject *parent = nullptr);
  ~AppRouter() override;

  void addRoute(const QString &path, const QUrl &view, StateFactory factory);
  bool hasRoute(const QString &path) const { return m_routes.contains(path); }

  void go(const QString &path, const QVariant &value = {}) override;
  QCoro::Task<> push(const QString &path) override;
  // The page's path is empty.
  QCoro::Task<> pushPage(QUrl view, QObject *state) override;
  // Closes the top page when it was pushed; the first page is never closed this way.
  Q_INVOKABLE void pop() override;

  QString currentPath() const;
  QObject *currentState() const;
  int depth() const { return int(m_pages.size()); }

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

signals:
  void currentPathChanged();

private:
  struct Route {
    QUrl view;
    StateFactory factory;
  };
  struct Page;

  std::unique_ptr<Page> makePage(const QString &path, const QVariant &value);
  QCoro::Task<> pushMade(std::unique_ptr<Page> page);
  void discard(std::unique_ptr<Page> page);

  QHash<QString, Route> m_routes;
  std::vector<std::unique_ptr<Page>> m_pages;
};

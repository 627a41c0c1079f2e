#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The state of the standard error page shown for a location outside the route table.
class UnknownRouteState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by the router")
  Q_PROPERTY(QString path READ path CONSTANT)

public:
  explicit UnknownRouteState(QString path, QObject *parent = nullptr) : QObject(parent), m_path(std::move(path)) {}
  QString path() const { return m_path; }

private:
  QString m_path;
};

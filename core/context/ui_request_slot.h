#pragma once

#include "ui_request.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

// The one question a screen shows at a time (a menu, a confirmation, a dialog). Asking again
// dismisses the open one first.
class UiRequestSlot : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by a screen's state")
  Q_PROPERTY(UiRequest *activeRequest READ activeRequest NOTIFY activeRequestChanged)

public:
  explicit UiRequestSlot(QObject *parent = nullptr);

  UiRequest *activeRequest() const { return m_activeRequest; }

  // Publishes a request and completes with the choice (nothing when it was dismissed or the
  // slot went away). Requests are children of the slot, so a wait ends when it is destroyed.
  QCoro::Task<std::optional<QVariant>> ask(QString kind, QVariantMap data);

signals:
  void activeRequestChanged();

private:
  QPointer<UiRequest> m_activeRequest;
};

#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

// A question a flow puts to the user and waits for: a confirmation dialog, a popup menu, a
// bottom sheet. The state creates it and publishes it; the view shows it and calls `resolve`
// with the choice (or `dismiss`); tests resolve it directly. Destroying it counts as dismissal.
class UiRequest : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by screen states")
  Q_PROPERTY(QString kind READ kind CONSTANT)
  Q_PROPERTY(QVariantMap data READ data CONSTANT)
  Q_PROPERTY(bool finished READ isFinished NOTIFY finished)

public:
  explicit UiRequest(QString kind, QVariantMap data = {}, QObject *parent = nullptr);
  ~UiRequest() override;

  QString kind() const { return m_kind; }
  QVariantMap data() const { return m_data; }
  bool isFinished() const { return m_finished; }
  // The choice; absent after a dismissal or before an answer.
  std::optional<QVariant> result() const { return m_result; }

  Q_INVOKABLE void resolve(const QVariant &choice = QVariant(true));
  Q_INVOKABLE void dismiss();

  // Completes with the choice, or with nothing when dismissed or destroyed unanswered.
  QCoro::Task<std::optional<QVariant>> wait();

signals:
  void finished();

private:
  void finish(std::optional<QVariant> choice);

  QString m_kind;
  QVariantMap m_data;
  std::optional<QVariant> m_result;
  bool m_finished = false;
};

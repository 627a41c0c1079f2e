#include "ui_request.h"

#include "await_signal.h"

#include <QPointer>

UiRequest::UiRequest(QString kind, QVariantMap data, QObject *parent)
    : QObject(parent), m_kind(std::move(kind)), m_data(std::move(data)) {}

UiRequest::~UiRequest() {
  if (!m_finished)
    finish(std::nullopt);
}

void UiRequest::resolve(const QVariant &choice) { finish(choice); }

void UiRequest::dismiss() { finish(std::nullopt); }

void UiRequest::finish(std::optional<QVariant> choice) {
  if (m_finished)
    return;
  m_finished = true;
  m_result = std::move(choice);
  emit finished();
}

QCoro::Task<std::optional<QVariant>> UiRequest::wait() {
  // A copy: QCoro 0.8 moves from a named lvalue given to co_return, which would empty m_result.
  if (m_finished)
    co_return std::optional<QVariant>(m_result);
  QPointer<UiRequest> self(this);
  std::optional<QVariant> answer;
  // The result is copied out inside the emission, in case the request dies right after.
  auto keep = connect(this, &UiRequest::finished, this, [this, &answer] { answer = m_result; });
  co_await awaitSignal(this, &UiRequest::finished);
  if (self)
    disconnect(keep);
  co_return answer;
}

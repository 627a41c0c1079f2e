/*
 * Publishes a question as a child of the slot, suspends until it is answered, then withdraws and
 * deletes it.
 */
#include "ui_request_slot.h"

UiRequestSlot::UiRequestSlot(QObject *parent) : QObject(parent) {}

QCoro::Task<std::optional<QVariant>> UiRequestSlot::ask(QString kind, QVariantMap data) {
  if (m_activeRequest)
    m_activeRequest->dismiss();
  QPointer self(this);
  auto *request = new UiRequest(std::move(kind), std::move(data), this);
  m_activeRequest = request;
  emit activeRequestChanged();
  const std::optional<QVariant> choice = co_await request->wait();
  // The slot may have been destroyed during the wait; no member may be touched then.
  if (!self)
    co_return std::nullopt;
  // A newer ask() may have put its own request here, which must stay.
  if (m_activeRequest == request) {
    m_activeRequest = nullptr;
    emit activeRequestChanged();
  }
  request->deleteLater();
  co_return choice;
}

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

// Lets the home layout close the conversation open in the dialog list it hosts (Escape with no
// overlay open). The dialog list attaches itself while it exists.
class ChatsScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by the home layout")

public:
  explicit ChatsScreenController(QObject *parent = nullptr) : QObject(parent) {}

  // The attached screen's clearSelection; false when no screen is attached.
  Q_INVOKABLE bool closeDialog() { return m_closeDialog ? m_closeDialog() : false; }

  void attach(const void *owner, std::function<bool()> closeDialog) {
    m_owner = owner;
    m_closeDialog = std::move(closeDialog);
  }
  // Detaches only the owner's own callback, so a screen that was replaced cannot drop its successor.
  void detach(const void *owner) {
    if (m_owner != owner)
      return;
    m_owner = nullptr;
    m_closeDialog = nullptr;
  }
  bool isAttached() const { return bool(m_closeDialog); }

private:
  const void *m_owner = nullptr;
  std::function<bool()> m_closeDialog;
};

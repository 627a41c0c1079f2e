#pragma once

#include "app_router.h"
#include "secure_key_value_store.h"
#include "secure_storage_service.h"
#include "task_outcome.h"
#include "test_context.h"
#include "view_harness.h"

#include <QHash>
#include <QMap>
#include <QQuickItem>
#include <QStringList>
#include <QTcpServer>
#include <QTest>
#include <QVariant>
#include <QWindow>

#include <utility>

// Target pages that record the value handed over with the navigation, so a test sees where a
// screen went and with what, without building the next screen.
class RouteRecorder {
public:
  RouteRecorder(AppRouter &router, const QStringList &paths) {
    for (const QString &path : paths)
      router.addRoute(path, QUrl(), [this, path](const QVariant &value) {
        values.insert(path, value);
        return new QObject;
      });
  }
  QHash<QString, QVariant> values;
};

// A store that fails every operation, the way a missing or locked keyring does, while
// `unavailable` is set, and otherwise passes everything on.
class SwitchableSecureStore final : public SecureKeyValueStore {
public:
  explicit SwitchableSecureStore(std::unique_ptr<SecureKeyValueStore> inner) : m_inner(std::move(inner)) {}

  QCoro::Task<std::optional<QString>> read(const QString &key) override {
    if (unavailable)
      return failingRead();
    return m_inner->read(key);
  }
  QCoro::Task<> write(const QString &key, const QString &value) override {
    if (unavailable)
      return failingWrite();
    return m_inner->write(key, value);
  }
  QCoro::Task<> remove(const QString &key) override {
    if (unavailable)
      return failingWrite();
    return m_inner->remove(key);
  }

  bool unavailable = false;

private:
  static QCoro::Task<std::optional<QString>> failingRead() {
    throw SecureStoreError("no keyring");
    co_return std::nullopt;
  }
  static QCoro::Task<> failingWrite() {
    throw SecureStoreError("no keyring");
    co_return;
  }

  std::unique_ptr<SecureKeyValueStore> m_inner;
};

// Puts the test context's keychain store behind a switch; yields the switch.
inline SwitchableSecureStore *makeStoreSwitchable(TestContext &t) {
  auto store = std::make_unique<SwitchableSecureStore>(std::move(t.platform.secureStore));
  SwitchableSecureStore *raw = store.get();
  t.platform.secureStore = std::move(store);
  return raw;
}

// Writes keys straight into the context's store. False when a write failed.
inline bool seedStore(TestContext &t, const QMap<QString, QString> &values) {
  SecureStorageService storage(t.context);
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    auto outcome = startTask(storage.writeValue(it.key(), it.value()));
    if (!QTest::qWaitFor([&] { return outcome->done; }, 10000) || outcome->error)
      return false;
  }
  return true;
}

// The stored text of a key; "<absent>" when it does not exist, "<failed>" when the read failed.
inline QString storedValue(TestContext &t, const QString &key) {
  SecureStorageService storage(t.context);
  auto outcome = startTask(storage.readValue(key));
  if (!QTest::qWaitFor([&] { return outcome->done; }, 10000) || outcome->error)
    return QStringLiteral("<failed>");
  return outcome->value->value_or(QStringLiteral("<absent>"));
}

// The sign-in keys and their stored texts, for comparing whole states.
inline QMap<QString, QString> storedSignIn(TestContext &t) {
  QMap<QString, QString> out;
  for (const char *key :
       {SecureStorageService::kPhraseKey, SecureStorageService::kAccountKeyKey, SecureStorageService::kUserIdKey,
        SecureStorageService::kUsernameKey, SecureStorageService::kFirstNameKey, SecureStorageService::kLastNameKey,
        SecureStorageService::kAvatarKey}) {
    const QString value = storedValue(t, QLatin1String(key));
    if (value != QLatin1String("<absent>"))
      out.insert(QLatin1String(key), value);
  }
  return out;
}

// A loopback address where nothing listens: connections are refused at once.
inline QString refusingBaseUrl() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const quint16 port = probe.serverPort();
  probe.close();
  return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Types the text into the window's focused item, one key press per character (any script).
inline void typeText(QWindow *window, const QString &text) {
  for (QChar c : text) {
    const Qt::Key code = c == QLatin1Char('\n')  ? Qt::Key_Return
                         : c == QLatin1Char(' ') ? Qt::Key_Space
                                                 : Qt::Key_unknown;
    const QString sent = c == QLatin1Char('\n') ? QString() : QString(c);
    QTest::sendKeyEvent(QTest::Click, window, code, sent, Qt::NoModifier);
  }
}

// Whether the bottom message, once it has settled in, stands clear of every one of these items:
// a message over the button that caused it hides the way to try again.
inline bool bottomMessageClearOf(const ViewHarness &harness, const QStringList &objectNames) {
  QQuickItem *message = harness.find(QStringLiteral("bottomMessage"));
  if (!message || !QTest::qWaitFor([&] { return message->opacity() == 1.0; }))
    return false;
  QTest::qWait(200);
  const QRectF area = message->mapRectToScene(QRectF(0, 0, message->width(), message->height()));
  for (const QString &name : objectNames) {
    QQuickItem *item = harness.find(name);
    if (!item || !item->isVisible())
      return false;
    if (item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).intersects(area)) {
      qWarning("the bottom message covers %s", qPrintable(name));
      return false;
    }
  }
  return true;
}

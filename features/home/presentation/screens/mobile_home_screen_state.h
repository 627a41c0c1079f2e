#pragma once

#include "app_context.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The mobile home: two tabs under a bottom navigation bar, the dialog list (0) and the
// settings (1). Each switch makes the tab's screen afresh.
class MobileHomeScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by the home screen")
  Q_PROPERTY(int selectedTab READ selectedTab NOTIFY tabChanged)
  Q_PROPERTY(QUrl bodyView READ bodyView NOTIFY tabChanged)
  Q_PROPERTY(QObject *bodyState READ bodyState NOTIFY tabChanged)

public:
  static constexpr int kChatsTab = 0;
  static constexpr int kSettingsTab = 1;

  explicit MobileHomeScreenState(const AppContext &context, QObject *parent = nullptr);

  static QUrl viewUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/Home/MobileHomeScreen.qml")); }

  int selectedTab() const { return m_tab; }
  QUrl bodyView() const { return m_bodyView; }
  QObject *bodyState() const { return m_bodyState; }

  // The navigation bar's items; selecting the shown tab changes nothing.
  Q_INVOKABLE void selectTab(int index);

signals:
  void tabChanged();

private:
  void makeBody();

  const AppContext &m_context;
  int m_tab = kChatsTab;
  QUrl m_bodyView;
  QObject *m_bodyState = nullptr;
};

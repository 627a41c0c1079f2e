#pragma once

#include "app_context.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class ChatsScreenController;
class ChatsScreenState;

// The desktop home: the dialog list with its conversation over the whole window, and above it
// the sliding sidebar or one centred panel (profile, settings, privacy, devices). At most one of
// the five is open. Escape steps back one level: privacy or devices to settings, anything else
// to nothing, and with nothing open it closes the conversation.
class DesktopHomeScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by the home screen")
  Q_MOC_INCLUDE("chats_screen_state.h")
  Q_PROPERTY(ChatsScreenState *chats READ chats CONSTANT)
  Q_PROPERTY(QUrl chatsView READ chatsView CONSTANT)
  Q_PROPERTY(bool sidebarOpen READ sidebarOpen NOTIFY overlayChanged)
  Q_PROPERTY(bool settingsOpen READ settingsOpen NOTIFY overlayChanged)
  Q_PROPERTY(bool profileOpen READ profileOpen NOTIFY overlayChanged)
  Q_PROPERTY(bool privacyOpen READ privacyOpen NOTIFY overlayChanged)
  Q_PROPERTY(bool devicesOpen READ devicesOpen NOTIFY overlayChanged)
  Q_PROPERTY(bool overlayOpen READ overlayOpen NOTIFY overlayChanged)
  // "profile", "settings", "privacy", "devices", or empty: which panel is shown, its view and state.
  Q_PROPERTY(QString panel READ panelName NOTIFY overlayChanged)
  Q_PROPERTY(QUrl panelView READ panelView NOTIFY overlayChanged)
  Q_PROPERTY(QObject *panelState READ panelState NOTIFY overlayChanged)
  Q_PROPERTY(QString appVersion READ appVersion NOTIFY appVersionChanged)

public:
  enum class Panel { none, profile, settings, privacy, devices };

  explicit DesktopHomeScreenState(const AppContext &context, QObject *parent = nullptr);
  ~DesktopHomeScreenState() override;

  static QUrl viewUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Zentrel/Home/DesktopHomeScreen.qml")); }

  ChatsScreenState *chats() const { return m_chats; }
  static QUrl chatsView();
  ChatsScreenController *controller() const { return m_controller; }
  bool sidebarOpen() const { return m_sidebarOpen; }
  bool settingsOpen() const { return m_panel == Panel::settings; }
  bool profileOpen() const { return m_panel == Panel::profile; }
  bool privacyOpen() const { return m_panel == Panel::privacy; }
  bool devicesOpen() const { return m_panel == Panel::devices; }
  bool overlayOpen() const { return m_sidebarOpen || m_panel != Panel::none; }
  Panel panel() const { return m_panel; }
  QString panelName() const;
  QUrl panelView() const;
  QObject *panelState() const { return m_panelState; }
  QString appVersion() const { return m_appVersion; }

  Q_INVOKABLE void toggleSidebar();
  Q_INVOKABLE void openProfile();
  Q_INVOKABLE void openSettings();
  Q_INVOKABLE void openPrivacy();
  Q_INVOKABLE void openDevices();
  Q_INVOKABLE void closeAll();
  Q_INVOKABLE void handleEscape();
  // Run on creation: the platform's version of the application, empty when it has none.
  void loadAppVersion();

signals:
  void overlayChanged();
  void appVersionChanged();

private:
  void show(bool sidebar, Panel panel);
  QObject *makePanel(Panel panel);

  const AppContext &m_context;
  ChatsScreenController *m_controller;
  ChatsScreenState *m_chats;
  bool m_sidebarOpen = false;
  Panel m_panel = Panel::none;
  QObject *m_panelState = nullptr;
  QString m_appVersion;
};

#pragma once

#include "api_config.h"
#include "avatar_crop_dialog_state.h"
#include "auth_api.h"
#include "secure_storage_service.h"
#include "ui_request_slot.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class ImagePicker;

// The avatar of the profile header: shows the stored picture, lets the user pick a new one,
// crop it and upload it at once (showing it while it uploads and putting the old one back when
// the upload fails), removes it after a confirmation, and gives the header its colour.
class ProfileAvatarEditor : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the profile screen")
  Q_PROPERTY(bool busy READ busy NOTIFY avatarChanged)
  Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY avatarChanged)
  Q_PROPERTY(bool desktop READ desktop WRITE setDesktop NOTIFY avatarChanged)
  Q_PROPERTY(bool hasAvatar READ hasAvatar NOTIFY avatarChanged)
  Q_PROPERTY(QUrl avatarSource READ avatarSource NOTIFY avatarChanged)
  Q_PROPERTY(bool showsPreview READ showsPreview NOTIFY avatarChanged)
  Q_PROPERTY(QImage previewImage READ previewImage NOTIFY avatarChanged)
  Q_PROPERTY(bool overlayVisible READ overlayVisible NOTIFY avatarChanged)
  Q_PROPERTY(bool deleteButtonVisible READ deleteButtonVisible NOTIFY avatarChanged)
  Q_PROPERTY(QColor headerColor READ headerColor NOTIFY headerColorChanged)
  Q_PROPERTY(AvatarCropDialogState *cropDialog READ cropDialog NOTIFY cropDialogChanged)
  Q_PROPERTY(UiRequestSlot *requests READ requests CONSTANT)

public:
  struct Deps {
    AuthApi api;
    SecureStorageService storage;
    ApiConfig config;
    ImagePicker *picker = nullptr; // absent when its registration failed
    // Shows a short message on the screen (a picture that cannot be used).
    std::function<void(const QString &)> showMessage;
  };

  explicit ProfileAvatarEditor(Deps deps, QObject *parent = nullptr);
  ~ProfileAvatarEditor() override;

  // The stored values, once the screen has read them; an empty address means no avatar.
  void setLoaded(std::optional<qint64> userId, const QString &savedAddress);

  bool busy() const { return m_busy; }
  bool hovered() const { return m_hovered; }
  void setHovered(bool hovered);
  bool desktop() const { return m_desktop; }
  void setDesktop(bool desktop);
  bool hasAvatar() const { return m_address.has_value(); }
  // The network picture of the current address; empty while the preview is drawn or without one.
  QUrl avatarSource() const;
  bool showsPreview() const { return m_image.kind == Image::Kind::bytes; }
  // The picture being uploaded; after the upload it stays as the backdrop of its network copy.
  QImage previewImage() const { return m_image.kind == Image::Kind::none ? QImage() : m_image.picture; }
  bool overlayVisible() const;
  bool deleteButtonVisible() const;
  std::optional<QString> address() const { return m_address; }
  std::optional<QString> savedAddress() const { return m_savedAddress; }
  QColor headerColor() const { return m_headerColor; }
  AvatarCropDialogState *cropDialog() const { return m_cropDialog; }
  UiRequestSlot *requests() { return &m_requests; }

  // The avatar's tap and the delete button's action; both run without waiting.
  Q_INVOKABLE void pickAvatar();
  Q_INVOKABLE void deleteAvatar();

  QCoro::Task<> runPick();
  QCoro::Task<> uploadAvatarImmediately(QByteArray bytes);
  QCoro::Task<> runDelete();
  // The header colour of a picture, or the default one without. Computed at once (a 512 px
  // picture takes a few milliseconds), so no older computation can finish after a newer one.
  void refreshHeaderColorFromBytes(const std::optional<QByteArray> &bytes);

signals:
  void avatarChanged();
  void headerColorChanged();
  void cropDialogChanged();

private:
  // What is drawn: nothing, the network picture of `address`, or picked bytes being uploaded.
  struct Image {
    enum class Kind { none, network, bytes };
    Kind kind = Kind::none;
    QImage picture; // decoded bytes: the preview, kept as the network picture's backdrop
  };

  void setBusy(bool busy);
  void show(std::optional<QString> address, Image image);
  void closeCropDialog();

  Deps m_deps;
  std::optional<qint64> m_userId;
  bool m_busy = false;
  bool m_hovered = false;
  bool m_desktop = true;
  std::optional<QString> m_savedAddress;
  std::optional<QString> m_address;
  Image m_image;
  QColor m_headerColor;
  QPointer<AvatarCropDialogState> m_cropDialog;
  UiRequestSlot m_requests;
};

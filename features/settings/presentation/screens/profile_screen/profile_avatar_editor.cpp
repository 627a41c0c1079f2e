/*
 * Runs the avatar's pick, upload and delete as coroutines over one drawn state: the address and
 * the image, which are replaced together. The busy flag spans a whole pick, crop dialog and upload
 * included, and keeps a second pick or a delete from starting. The editor may be destroyed during
 * a wait, so each coroutine works on copies of its services and checks a QPointer before it
 * touches members again. The server is changed first and the local store after it, so a failing
 * store does not undo what the screen shows.
 */
#include "profile_avatar_editor.h"

#include "avatar_crop_dialog_state.h"
#include "dropped_task.h"
#include "header_color.h"
#include "image_picker.h"
#include "picked_image.h"
#include "picked_image_texts.h"

ProfileAvatarEditor::ProfileAvatarEditor(Deps deps, QObject *parent)
    : QObject(parent), m_deps(std::move(deps)), m_headerColor(HeaderColor::kDefault) {}

ProfileAvatarEditor::~ProfileAvatarEditor() = default;

void ProfileAvatarEditor::setLoaded(std::optional<qint64> userId, const QString &savedAddress) {
  m_userId = userId;
  // An empty string becomes nullopt here, so hasAvatar() and the delete button only have to test
  // for a value.
  m_savedAddress = savedAddress.isEmpty() ? std::nullopt : std::optional<QString>(savedAddress);
  show(m_savedAddress, Image{m_savedAddress ? Image::Kind::network : Image::Kind::none, {}});
}

void ProfileAvatarEditor::setHovered(bool hovered) {
  if (hovered == m_hovered)
    return;
  m_hovered = hovered;
  emit avatarChanged();
}

void ProfileAvatarEditor::setDesktop(bool desktop) {
  if (desktop == m_desktop)
    return;
  m_desktop = desktop;
  emit avatarChanged();
}

// During an upload the address is still the previous one, so the kind is tested too; otherwise the
// old picture would be loaded behind the preview.
QUrl ProfileAvatarEditor::avatarSource() const {
  if (m_image.kind != Image::Kind::network || !m_address)
    return {};
  return m_deps.config.resolveMediaUrl(*m_address);
}

bool ProfileAvatarEditor::overlayVisible() const {
  return m_busy || m_image.kind == Image::Kind::none || (m_desktop && m_hovered);
}

// Without a hovering pointer the button has to stay visible; on desktop it waits for the hover.
bool ProfileAvatarEditor::deleteButtonVisible() const {
  return hasAvatar() && !m_busy && (!m_desktop || m_hovered);
}

void ProfileAvatarEditor::setBusy(bool busy) {
  if (busy == m_busy)
    return;
  m_busy = busy;
  emit avatarChanged();
}

void ProfileAvatarEditor::show(std::optional<QString> address, Image image) {
  m_address = std::move(address);
  m_image = std::move(image);
  emit avatarChanged();
}

// Deletion is deferred because the dialog may still be running the code that delivered its result.
// The pointer is cleared before the signal so that bindings read null. A second call finds no
// dialog and does nothing.
void ProfileAvatarEditor::closeCropDialog() {
  if (!m_cropDialog)
    return;
  m_cropDialog->deleteLater();
  m_cropDialog = nullptr;
  emit cropDialogChanged();
}

void ProfileAvatarEditor::pickAvatar() { runDropped(runPick()); }

void ProfileAvatarEditor::deleteAvatar() { runDropped(runDelete()); }

QCoro::Task<> ProfileAvatarEditor::runPick() {
  if (m_busy)
    co_return;
  // Set before the first wait, so a second tap cannot pass the check above.
  setBusy(true);
  QPointer self(this);
  ImagePicker *picker = m_deps.picker;
  const auto showMessage = m_deps.showMessage;
  try {
    if (!picker)
      throw std::runtime_error("no image picker");
    const std::optional<QByteArray> bytes = co_await picker->pickImage(PickedImage::kMaxFileBytes);
    if (!self)
      co_return;
    // Without bytes there is nothing to inspect, and the pick goes straight to the cleanup at the
    // end.
    if (bytes) {
      const PickedImage::Problem problem = PickedImage::inspect(*bytes);
      if (problem != PickedImage::Problem::none) {
        showMessage(pickedImageProblemText(problem));
      } else {
        QPointer dialog = new AvatarCropDialogState(*bytes, this);
        m_cropDialog = dialog;
        emit cropDialogChanged();
        const std::optional<QByteArray> png = co_await dialog->result();
        if (!self)
          co_return;
        if (dialog && dialog->failed())
          showMessage(pickedImageProblemText(PickedImage::Problem::unreadable));
        // The dialog goes before the upload starts, so the preview in the header is not covered by
        // it.
        closeCropDialog();
        if (png)
          co_await uploadAvatarImmediately(*png);
      }
    }
  } catch (const ImageFileTooLarge &) {
    if (self)
      showMessage(pickedImageProblemText(PickedImage::Problem::fileTooLarge));
  } catch (...) {
    // A failed dialog or an unreadable file ends the pick; the avatar stays as it was.
  }
  if (self) {
    closeCropDialog();
    setBusy(false);
  }
}

QCoro::Task<> ProfileAvatarEditor::uploadAvatarImmediately(QByteArray bytes) {
  if (!m_userId)
    co_return;
  QPointer self(this);
  const qint64 userId = *m_userId;
  const AuthApi api = m_deps.api;
  const SecureStorageService storage = m_deps.storage;
  // Both halves of the drawn state are kept, because a failed upload has to restore them together.
  const std::optional<QString> previousAddress = m_address;
  const Image previousImage = m_image;
  show(m_address, Image{Image::Kind::bytes, QImage::fromData(bytes)});
  QString address;
  try {
    address = co_await api.uploadAvatar(bytes, userId);
  } catch (...) {
    if (self)
      show(previousAddress, previousImage);
    co_return;
  }
  if (!self)
    co_return;
  m_savedAddress = address;
  // The new Image copies the preview out of m_image before show() overwrites it.
  show(address, Image{Image::Kind::network, m_image.picture});
  try {
    co_await storage.saveAvatar(address);
  } catch (...) {
    // The server holds the new avatar; the stored copy catches up at the next sign-in.
  }
  if (self)
    refreshHeaderColorFromBytes(bytes);
}

QCoro::Task<> ProfileAvatarEditor::runDelete() {
  if (m_busy || !m_address || !m_userId)
    co_return;
  QPointer self(this);
  const qint64 userId = *m_userId;
  const AuthApi api = m_deps.api;
  const SecureStorageService storage = m_deps.storage;
  const std::optional<QVariant> answer = co_await m_requests.ask(QStringLiteral("deleteAvatar"), {});
  if (!self || !answer || !answer->toBool())
    co_return;
  // Taken after the answer, since the avatar may have changed while the question was open.
  const std::optional<QString> previousAddress = m_address;
  const Image previousImage = m_image;
  show(std::nullopt, Image{});
  try {
    co_await api.deleteAvatar(userId);
  } catch (...) {
    if (self)
      show(previousAddress, previousImage);
    co_return;
  }
  if (self)
    m_savedAddress.reset();
  try {
    // An empty string is the stored form of no avatar, which setLoaded() turns back into nullopt.
    co_await storage.saveAvatar(QString());
  } catch (...) {
    // As after an upload: the server is right, the stored copy catches up later.
  }
  if (self)
    refreshHeaderColorFromBytes(std::nullopt);
}

void ProfileAvatarEditor::refreshHeaderColorFromBytes(const std::optional<QByteArray> &bytes) {
  const QColor color = bytes ? HeaderColor::extractHeaderColor(*bytes) : HeaderColor::kDefault;
  if (color == m_headerColor)
    return;
  m_headerColor = color;
  emit headerColorChanged();
}

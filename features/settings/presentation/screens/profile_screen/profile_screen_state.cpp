/*
 * Keeps the profile form as typed values beside the saved ones, and works out the field looks,
 * hasChanges() and canSave() from the two on demand. Construction starts the load, which fills
 * both sets; later edits arrive through the setters, and a username edit also settles its
 * validation state or schedules a delayed server check. Saving sends trimmed copies and makes the
 * server's answer the new saved values. Coroutines copy the services they use and check a QPointer
 * after waiting, because the screen may close meanwhile.
 */
#include "profile_screen_state.h"

#include "app_strings.h"
#include "clock.h"
#include "dropped_task.h"
#include "header_color.h"
#include "navigator.h"
#include "platform_services.h"
#include "profile_avatar_editor.h"
#include "profile_field_look.h"
#include "request_error.h"

#include <QPointer>

namespace {

using State = UsernameValidationState;
namespace Rules = ProfileFormRules;

// Lets a cleared optional field reach the server call as absent instead of as an empty text.
std::optional<QString> absentWhenEmpty(const QString &text) {
  return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The values follow the declaration order of ProfileFieldView. Note colour and border are both
// QColor, so swapping them would still compile.
ProfileFieldView nameFieldView(const ProfileFieldLook::NameField &look) {
  return {look.note.text, look.note.color, look.border, look.remaining, look.counterColor};
}

} // namespace

ProfileScreenState::ProfileScreenState(const AppContext &context, bool embedded, std::function<void()> onClose,
                                       QObject *parent)
    : QObject(parent), m_context(context), m_embedded(embedded), m_onClose(std::move(onClose)), m_api(context),
      m_storage(context), m_message(context.clock) {
  ProfileAvatarEditor::Deps deps{m_api, m_storage, context.api,
                                 context.platform ? context.platform->imagePicker.get() : nullptr,
                                 [this](const QString &text) { m_message.show(text); }};
  // The editor has to exist before loadProfile() starts: the task runs at once up to its first
  // suspension, and it hands the stored avatar to the editor.
  m_avatar = new ProfileAvatarEditor(std::move(deps), this);
  connect(m_avatar, &ProfileAvatarEditor::headerColorChanged, this, &ProfileScreenState::headerChanged);
  runDropped(loadProfile());
}

ProfileScreenState::~ProfileScreenState() = default;

QCoro::Task<> ProfileScreenState::loadProfile() {
  QPointer self(this);
  const SecureStorageService storage = m_storage;
  std::optional<qint64> userId;
  SecureStorageService::OwnProfile stored;
  bool readable = true;
  try {
    userId = co_await storage.readUserId();
    if (!self)
      co_return;
    stored = co_await storage.readOwnProfile();
  } catch (...) {
    // Without the stored values there is nothing to edit; saving stays off without a user id.
    readable = false;
    userId.reset();
    stored = {};
  }
  if (!self)
    co_return;
  if (!readable)
    m_message.show(AppStrings::instance()->secureStorageUnavailable());
  // Typed and saved values start equal, so hasChanges() is false. The members are written
  // directly, since the setters would mark the names as touched and could start a username check.
  m_savedFirstName = m_firstName = stored.firstName;
  m_savedLastName = m_lastName = stored.lastName;
  m_savedUsername = m_username = stored.username;
  m_avatar->setLoaded(userId, stored.avatar);
  m_userId = userId;
  m_loading = false;
  m_usernameState = Rules::initialUsernameState(stored.username);
  emit statusChanged();
  emit formChanged();
}

void ProfileScreenState::setFirstName(const QString &text) {
  if (text == m_firstName)
    return;
  m_firstName = text;
  m_firstNameTouched = true;
  onFieldsChanged();
}

void ProfileScreenState::setLastName(const QString &text) {
  if (text == m_lastName)
    return;
  m_lastName = text;
  m_lastNameTouched = true;
  onFieldsChanged();
}

void ProfileScreenState::setUsername(const QString &text) {
  if (text == m_username)
    return;
  m_username = text;
  onUsernameChanged();
}

void ProfileScreenState::setFirstNameFocused(bool focused) {
  if (focused == m_firstNameFocused)
    return;
  m_firstNameFocused = focused;
  onFieldsChanged();
}

void ProfileScreenState::setLastNameFocused(bool focused) {
  if (focused == m_lastNameFocused)
    return;
  m_lastNameFocused = focused;
  onFieldsChanged();
}

void ProfileScreenState::setUsernameFocused(bool focused) {
  if (focused == m_usernameFocused)
    return;
  m_usernameFocused = focused;
  onFieldsChanged();
}

// Emits even when the state stays the same, because the text may have changed and the field's look
// depends on both.
void ProfileScreenState::setUsernameState(State state) {
  m_usernameState = state;
  emit formChanged();
}

void ProfileScreenState::onUsernameChanged() {
  const QString typed = m_username.trimmed();
  // Dropping the pending timer first means each edit restarts the delay, and the server is asked
  // after a pause in typing.
  m_usernameCheckTimer.reset();
  if (typed.isEmpty()) {
    setUsernameState(State::idle);
  } else if (typed == m_savedUsername.trimmed()) {
    // The user's own saved name needs no request: with "anna" saved, typing " anna " is valid at
    // once.
    setUsernameState(State::valid);
  } else if (Rules::isValidUsername(typed)) {
    m_usernameCheckTimer = m_context.clock->startSingleShot(kUsernameCheckDelay, this);
    // The text is captured by value, so the check knows which name it asked about even if the
    // field changes later.
    connect(m_usernameCheckTimer.get(), &ClockTimer::timeout, this,
            [this, typed] { runDropped(checkUsername(typed)); });
    setUsernameState(State::checking);
  } else {
    setUsernameState(State::invalid);
  }
}

QCoro::Task<> ProfileScreenState::checkUsername(QString username) {
  QPointer self(this);
  const AuthApi api = m_api;
  std::optional<State> answer;
  try {
    answer = (co_await api.checkUsernameAvailability(m_userId, username)) ? State::valid : State::taken;
  } catch (...) {
    // A check that fails counts as invalid, which keeps a non-empty username from being saved
    // until a later edit or check settles it.
    answer = State::invalid;
  }
  // An answer for a text the field no longer holds is dropped.
  if (self && m_username.trimmed() == username)
    setUsernameState(*answer);
}

ProfileFieldView ProfileScreenState::firstNameField() const {
  return nameFieldView(ProfileFieldLook::firstName(m_firstName, m_firstNameTouched, m_firstNameFocused));
}

ProfileFieldView ProfileScreenState::lastNameField() const {
  return nameFieldView(ProfileFieldLook::lastName(m_lastName, m_lastNameTouched, m_lastNameFocused));
}

// The username has no character counter, so remaining and counterColor keep their defaults.
ProfileFieldView ProfileScreenState::usernameField() const {
  const ProfileFieldLook::Note note =
      ProfileFieldLook::usernameNote(m_username, m_savedUsername, m_usernameFocused, m_usernameState);
  ProfileFieldView view;
  view.note = note.text;
  view.noteColor = note.color;
  view.border = ProfileFieldLook::usernameBorder(m_username, m_savedUsername, m_usernameFocused, m_usernameState);
  return view;
}

// Both sides are trimmed, as they are for saving, so added spaces at the ends do not count as a
// change.
bool ProfileScreenState::hasChanges() const {
  return m_firstName.trimmed() != m_savedFirstName.trimmed() || m_lastName.trimmed() != m_savedLastName.trimmed() ||
         m_username.trimmed() != m_savedUsername.trimmed();
}

bool ProfileScreenState::canSave() const {
  // An empty username may be saved. A non-empty one must be confirmed, so saving is blocked while
  // its check is pending.
  const bool usernameUsable = m_username.trimmed().isEmpty() || m_usernameState == State::valid;
  return !m_loading && !m_saving && Rules::firstNameValid(m_firstName) && Rules::lastNameValid(m_lastName) &&
         usernameUsable && hasChanges();
}

QString ProfileScreenState::displayName() const { return Rules::displayName(m_firstName, m_lastName, m_username); }

QString ProfileScreenState::usernameLine() const { return Rules::usernameLine(m_username); }

QList<QColor> ProfileScreenState::headerGradient() const {
  const auto stops = HeaderColor::gradientStops(m_avatar->headerColor());
  return {stops.begin(), stops.end()};
}

void ProfileScreenState::saveProfile() { runDropped(runSave()); }

QCoro::Task<> ProfileScreenState::runSave() {
  // Marking both names as touched before the check lets a refused save show what is wrong with a
  // name the user has not edited.
  m_firstNameTouched = true;
  m_lastNameTouched = true;
  emit formChanged();
  if (!canSave() || !m_userId)
    co_return;
  // Set before the first wait: canSave() is now false, so a second tap cannot send the form twice.
  m_saving = true;
  emit statusChanged();
  emit formChanged();

  QPointer self(this);
  const AuthApi api = m_api;
  const SecureStorageService storage = m_storage;
  // These copies are what the request carries; after the answer they tell whether a field was
  // edited in the meantime.
  const QString first = m_firstName.trimmed();
  const QString last = m_lastName.trimmed();
  const QString username = m_username.trimmed();
  try {
    const UserProfile user =
        co_await api.updateProfile(first, absentWhenEmpty(last), *m_userId, absentWhenEmpty(username));
    // The server's version is what gets stored and shown; a value it leaves out becomes an empty
    // text.
    const QString savedUsername = user.username().value_or(QString());
    const QString savedFirst = user.firstName().value_or(QString());
    const QString savedLast = user.lastName().value_or(QString());
    co_await storage.saveUsername(savedUsername);
    co_await storage.saveFirstName(savedFirst);
    co_await storage.saveLastName(savedLast);
    if (self) {
      // What was typed while the request ran is kept; a field still holding what was sent
      // shows the server's answer.
      m_savedFirstName = savedFirst;
      m_savedLastName = savedLast;
      m_savedUsername = savedUsername;
      // If "Ann" was sent and the field now reads "Anna", the typed text stays and counts as a
      // change against the new saved name.
      if (m_firstName.trimmed() == first)
        m_firstName = savedFirst;
      if (m_lastName.trimmed() == last)
        m_lastName = savedLast;
      if (m_username.trimmed() == username) {
        m_username = savedUsername;
        // The field now holds the saved name, so a check still waiting for it has no purpose.
        m_usernameCheckTimer.reset();
        setUsernameState(savedUsername.isEmpty() ? State::idle : State::valid);
      } else {
        // The newer text is judged again, which must follow the update of m_savedUsername: a
        // return to the former name no longer matches the saved one and needs a check.
        onUsernameChanged();
      }
    }
  } catch (const RequestError &error) {
    if (self) {
      // Status 409 is read as a username conflict. Request errors that match neither case leave
      // the username state alone.
      if (error.statusCode() == 409)
        setUsernameState(State::taken);
      else if (error.detail() == QLatin1String("Invalid username"))
        setUsernameState(State::invalid);
    }
  } catch (...) {
    // Anything else leaves the fields as they are; the user may try again.
  }
  // Reached after success and failure alike, so the form is released whatever the request did.
  if (self) {
    m_saving = false;
    emit statusChanged();
    emit formChanged();
  }
}

// In a panel the host's callback closes the screen, if one was given; as a full page it is popped
// from the navigator.
void ProfileScreenState::close() {
  if (m_embedded) {
    if (m_onClose)
      m_onClose();
  } else if (m_context.navigator) {
    m_context.navigator->pop();
  }
}

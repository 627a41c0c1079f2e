#pragma once

#include "app_context.h"
#include "auth_api.h"
#include "phrase_key_pair.h"
#include "screen_message.h"
#include "secure_storage_service.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

// The last step of signing up: the account gets its first name and, optionally, a last name.
// Validity, border marks and the button follow every keystroke; nothing is stored before the
// server has answered.
class CompleteProfileScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by the router")
  Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY fieldsChanged)
  Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY fieldsChanged)
  Q_PROPERTY(bool firstNameTouched READ firstNameTouched NOTIFY fieldsChanged)
  Q_PROPERTY(bool lastNameTouched READ lastNameTouched NOTIFY fieldsChanged)
  Q_PROPERTY(bool firstNameValid READ firstNameValid NOTIFY fieldsChanged)
  Q_PROPERTY(bool lastNameValid READ lastNameValid NOTIFY fieldsChanged)
  Q_PROPERTY(FieldMark firstNameMark READ firstNameMark NOTIFY fieldsChanged)
  Q_PROPERTY(FieldMark lastNameMark READ lastNameMark NOTIFY fieldsChanged)
  Q_PROPERTY(bool submitting READ submitting NOTIFY fieldsChanged)
  Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY fieldsChanged)
  Q_PROPERTY(ScreenMessage *message READ message CONSTANT)

public:
  // The colour a field's border takes: hairline, green or red.
  enum FieldMark { Neutral, Valid, Invalid };
  Q_ENUM(FieldMark)

  static constexpr int kMaxNameLength = 60;

  CompleteProfileScreenState(const AppContext &context, PhraseKeyPair pair, QObject *parent = nullptr);

  QString firstName() const { return m_firstName; }
  QString lastName() const { return m_lastName; }
  // The first change of a field marks it as edited.
  void setFirstName(const QString &text);
  void setLastName(const QString &text);
  bool firstNameTouched() const { return m_firstNameTouched; }
  bool lastNameTouched() const { return m_lastNameTouched; }

  // On the trimmed texts, counted in UTF-16 code units.
  bool firstNameValid() const;
  bool lastNameValid() const;
  FieldMark firstNameMark() const;
  FieldMark lastNameMark() const;
  bool submitting() const { return m_submitting; }
  bool canSubmit() const { return firstNameValid() && lastNameValid() && !m_submitting; }
  ScreenMessage *message() { return &m_message; }
  const PhraseKeyPair &pair() const { return m_pair; }

  Q_INVOKABLE void submit();
  // Back to the phrase screen with the same phrase; nothing new is created.
  Q_INVOKABLE void back();

  QCoro::Task<> runSubmit();

signals:
  void fieldsChanged();

private:
  void setSubmitting(bool submitting);

  const AppContext &m_context;
  PhraseKeyPair m_pair;
  AuthApi m_api;
  SecureStorageService m_storage;
  QString m_firstName;
  QString m_lastName;
  bool m_firstNameTouched = false;
  bool m_lastNameTouched = false;
  bool m_submitting = false;
  ScreenMessage m_message;
};

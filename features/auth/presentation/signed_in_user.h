#pragma once

#include "phrase_key_pair.h"
#include "secure_storage_service.h"
#include "user_profile.h"

#include <QVariant>

#include <optional>

#include <qcoro/qcorotask.h>

// Stores the user id, username, first name, last name and avatar address of a signed-in user,
// one after another; a missing text is stored as the empty text.
QCoro::Task<> saveSignedInUser(SecureStorageService storage, UserProfile user);

// The (phrase, account key) pair as the onboarding routes hand it over.
QVariant phraseRouteValue(const PhraseKeyPair &pair);
// The pair of a route value; absent when the navigation carried none.
std::optional<PhraseKeyPair> phraseFromRouteValue(const QVariant &value);

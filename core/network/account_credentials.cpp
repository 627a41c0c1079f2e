/*
 * Holds the optional account key and folds an empty one into none, so authorize() needs one test.
 */
#include "account_credentials.h"

#include <QNetworkRequest>

void AccountCredentials::setAccountKey(const std::optional<QString> &key) {
  m_key = key && !key->isEmpty() ? key : std::nullopt;
}

void AccountCredentials::authorize(QNetworkRequest &request) const {
  if (m_key)
    request.setRawHeader("Authorization", "Bearer " + m_key->toLatin1());
}

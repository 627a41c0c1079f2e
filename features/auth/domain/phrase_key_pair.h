#pragma once

#include <QString>

// A recovery phrase with the account key derived from it, as account creation and restore
// yield them and the onboarding routes hand them on.
struct PhraseKeyPair {
  QString phrase;
  QString accountKey;

  bool operator==(const PhraseKeyPair &) const = default;
};

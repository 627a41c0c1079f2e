#pragma once

#include <QString>
#include <optional>

// The profile rules the client applies too, so both sides agree on what is valid.
struct ProfileNames {
  QString firstName;
  std::optional<QString> lastName;
  std::optional<QString> username;
};

constexpr int kMaxNameLength = 60;

// A letter first, then letters, digits or underscores, 4 to 32 in all, no trailing underscore.
bool isValidUsername(const QString &username);

// Trims and checks names and username; throws ApiError (422) for a rule that fails. An empty
// last name or username becomes absent.
ProfileNames normalizeProfile(const QString &firstName, const std::optional<QString> &lastName,
                              const std::optional<QString> &username);

// Exactly 64 hexadecimal characters; returned lower-cased, or absent when malformed.
std::optional<QString> normalizeAccountKey(const QString &key);
QString accountKeyHash(const QString &normalizedKey);

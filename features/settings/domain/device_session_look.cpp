/*
 * Picks a title and an icon for a signed-in device by searching its platform text for known words.
 * Both functions share one table lookup, but only the title prefers the device's own label, so a
 * labelled device still gets the icon of its platform.
 */
#include "device_session_look.h"

#include "device_session.h"

namespace {

struct KnownPlatform {
  const char *word;
  const char *title;
  const char *icon;
};

// Tested in this order: the first word the platform text contains wins.
constexpr KnownPlatform kPlatforms[] = {
    {"ios", "iPhone", "phone_iphone"}, {"android", "Android", "android"},
    {"mac", "Mac", "laptop"},          {"windows", "Windows PC", "desktop_windows"},
    {"linux", "Linux PC", "monitor"},  {"web", "Web Browser", "public"},
};

// The text is lowered first because the table's words are lower case: "macOS" finds "mac". The
// result points into the static table, so it stays valid, and is null when no word matches.
const KnownPlatform *platformOf(const DeviceSession &session) {
  const QString platform = session.platform().toLower();
  for (const KnownPlatform &known : kPlatforms)
    if (platform.contains(QLatin1String(known.word)))
      return &known;
  return nullptr;
}

} // namespace

QString DeviceSessionLook::deviceTitle(const DeviceSession &session, bool isRu) {
  const QString label = session.deviceLabel().trimmed();
  if (!label.isEmpty())
    return label;
  if (const KnownPlatform *known = platformOf(session))
    return QString::fromLatin1(known->title);
  return isRu ? QStringLiteral("Неизвестное устройство") : QStringLiteral("Unknown device");
}

QString DeviceSessionLook::sessionIcon(const DeviceSession &session) {
  const KnownPlatform *known = platformOf(session);
  return QString::fromLatin1(known ? known->icon : "devices");
}

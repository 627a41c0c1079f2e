#pragma once

#include <QString>

class DeviceSession;

// How a signed-in device is named and drawn in the session list: by its own label when it has
// one, otherwise by the platform word it reported.
namespace DeviceSessionLook {

// The trimmed label; else the platform's title ("Mac", "Linux PC", …); else "Unknown device".
QString deviceTitle(const DeviceSession &session, bool isRu);
// The icon's name in the icon font: a phone, the Android robot, a laptop, a desktop computer,
// a monitor, a globe, or the generic devices icon.
QString sessionIcon(const DeviceSession &session);

} // namespace DeviceSessionLook

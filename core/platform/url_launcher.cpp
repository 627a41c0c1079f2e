/*
 * Hands the address to Qt's desktop services and returns their answer.
 */
#include "url_launcher.h"

#include <QDesktopServices>

bool QtUrlLauncher::openUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

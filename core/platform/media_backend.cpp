/*
 * Sets QT_MEDIA_BACKEND to gstreamer on desktop Linux, leaving a value already set alone.
 */
#include "media_backend.h"

#include <QByteArray>
#include <QtGlobal>

void selectMediaBackend() {
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
    qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("gstreamer"));
#endif
}

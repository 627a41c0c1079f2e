/*
 * Returns the version and build number fixed by compile-time macros.
 */
#include "app_info.h"

QString BuildAppInfo::version() const { return QStringLiteral(ZENTREL_VERSION); }

int BuildAppInfo::buildNumber() const { return ZENTREL_BUILD_NUMBER; }

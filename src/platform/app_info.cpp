/*
 * Turns the BRISANEL_VERSION macro, fixed at compile time, into a QString.
 */
#include "platform/app_info.h"

QString AppInfo::version() { return QStringLiteral(BRISANEL_VERSION); }

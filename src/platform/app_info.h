#pragma once

#include <QString>

namespace AppInfo {
// The version of this build, as the project declares it ("1.0.0").
QString version();
} // namespace AppInfo

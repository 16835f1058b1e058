#pragma once

#include "platform/ui/theme.h"

#include <QColor>

// What the entries table, its header and its cells paint alike.
namespace EntriesLook {
constexpr int iconSize = 20;
// The badge colour of a register cell.
constexpr int badgeRole = Qt::UserRole + 1;
} // namespace EntriesLook

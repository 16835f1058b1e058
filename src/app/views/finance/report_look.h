#pragma once

#include "platform/ui/theme.h"

#include <QColor>
#include <QFont>
#include <QString>

class QTableView;

// The pieces the sales and the items reports by professional share.
namespace ReportLook {
QFont font(const QFont& base, int pointSize, bool bold, const QString& family = QString());
// A table of the report pages: 16 pt "Roboto" headers, no grid, nothing to select or edit.
void styleTable(QTableView* table, int rowHeight);
} // namespace ReportLook

/*
 * Gives the professional reports a common look. One function derives a font from a base font, the
 * other turns a table view into a flat, read-only list with fixed row heights, taking its header
 * font from the first and replacing the view's style sheet.
 */
#include "app/views/finance/report_look.h"

#include "platform/ui/theme.h"

#include <QHeaderView>
#include <QTableView>

QFont ReportLook::font(const QFont& base, int pointSize, bool bold, const QString& family)
{
    QFont font = base;
    font.setPointSize(pointSize);
    font.setBold(bold);
    if (!family.isEmpty())
        font.setFamily(family);
    return font;
}

void ReportLook::styleTable(QTableView* table, int rowHeight)
{
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->setWordWrap(false);
    // The hidden vertical header still sets the row heights, so the mode and size below take
    // effect.
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->horizontalHeader()->setFont(ReportLook::font(table->font(), 16, false, QStringLiteral("Roboto")));
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setHighlightSections(false);
    // %1 is the grey line under the headers and %2 the white background, so the border colour
    // comes first in arg.
    table->setStyleSheet(QStringLiteral("QTableView { background: %2; border: none; }"
                                        " QHeaderView::section { background: %2; border: none;"
                                        " border-bottom: 1px solid %1; padding: 8px; }")
                             .arg(Theme::css(Theme::grey400), Theme::css(Qt::white)));
}

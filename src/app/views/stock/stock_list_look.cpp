/*
 * Builds the look and the name test that stock lists have in common. The two widget makers return
 * fresh objects owned by the given parent, while the table styling changes a table its caller
 * already has. Nothing is kept between calls, so the functions can be used in any order and for
 * any number of pages.
 */
#include "app/views/stock/stock_list_look.h"

#include "app/widgets/dialog_icons.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

QLabel* StockListLook::title(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("stockTitleLabel"));
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSize(30);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::primary);
    label->setPalette(palette);
    return label;
}

QLineEdit* StockListLook::searchField(const QString& objectName, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(QStringLiteral("Pesquisar"));
    field->setFixedSize(500, 45);
    // The leading action makes the line edit reserve room for the icon, so typed text starts after
    // it.
    field->addAction(DialogIcons::icon(DialogIcons::Icon::Search, Theme::disabled, 20), QLineEdit::LeadingPosition);
    field->setStyleSheet(
        Theme::field(QStringLiteral("QLineEdit"), Theme::grey500, Theme::Radius::tiny, QStringLiteral("0 8px"))
        + QStringLiteral(" QLineEdit:focus { border: 2px solid %1; }").arg(Theme::css(Theme::primary)));
    return field;
}

void StockListLook::styleTable(QTableView* table, int rowHeight)
{
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    // Mouse moves reach the table without a pressed button, which hover effects in the cells
    // depend on.
    table->setMouseTracking(true);
    table->verticalHeader()->hide();
    // Fixed sections keep each row at the default size set next, whatever the cells hold.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QFont header = table->font();
    header.setFamily(QStringLiteral("Roboto"));
    header.setPointSize(16);
    table->horizontalHeader()->setFont(header);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setHighlightSections(false);
    // The three colours go in with one arg call: %1 is the row line, %2 the darker line under the
    // header, and %3 the white that both backgrounds share.
    table->setStyleSheet(QStringLiteral("QTableView { background: %3; border: none; }"
                                        " QTableView::item { border-bottom: 1px solid %1; padding-left: 8px; }"
                                        " QHeaderView::section { background: %3; border: none;"
                                        " border-bottom: 1px solid %2; padding: 8px; }")
                             .arg(Theme::css(Theme::grey300), Theme::css(Theme::grey400), Theme::css(Qt::white)));
}

bool StockListLook::nameMatches(const std::optional<QString>& name, const QString& text)
{
    // An empty text lets through records without a name too. With any other text they drop out,
    // while "sham" still finds "Shampoo".
    if (text.isEmpty())
        return true;
    return name && name->contains(text, Qt::CaseInsensitive);
}

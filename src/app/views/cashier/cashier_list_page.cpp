/*
 * Builds the common parts of the register's list pages. A page calls fit() once to set its size
 * and closing, then on each redraw empties its body with clearBody() and fills it from
 * summaryChip() and either rowList() or emptyState(). The functions keep no state, and object
 * names come from the caller, so two pages can be told apart.
 */
#include "app/views/cashier/cashier_list_page.h"

#include "app/views/cashier/cashier_dialog_frame.h"
#include "app/views/cashier/cashier_entry_fields.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// The width is fixed in pixels while the height is a share: 860 and 0.88 make a page 860 wide and
// 88 % of the window tall. Each call connects the close button again, so one call per page is
// enough.
void CashierListPage::fit(CashierDialogFrame* page, int width, double heightFraction)
{
    page->setFixedWidth(width);
    page->setHeightShare(heightFraction);
    page->body()->setContentsMargins(0, 0, 0, 0);
    page->body()->setSpacing(0);
    QObject::connect(page->closeButton(), &QToolButton::clicked, page, &CashierDialogFrame::closeDialog);
}

void CashierListPage::clearBody(QVBoxLayout* body)
{
    // takeAt() hands over the item, so both it and its widget have to be disposed of here; it
    // returns null once the layout is empty, which ends the loop. Widgets inside a nested layout
    // would not be reached, so the body should be given widgets directly.
    while (QLayoutItem* item = body->takeAt(0)) {
        // Put off to the event loop, because a redraw may start from a signal of one of these
        // widgets, which must not be destroyed while it is still emitting.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
}

CashierListPage::Chip CashierListPage::summaryChip(
    const QString& name, QColor colour, AppIcons::Icon icon, QMargins margins, QWidget* parent)
{
    Chip chip;
    chip.frame = new QFrame(parent);
    chip.frame->setObjectName(name);
    chip.frame->setAttribute(Qt::WA_StyledBackground);
    QColor tint = colour;
    // An alpha of 26 out of 255 is about 10 %, so the chip is a pale version of the colour its
    // icon has in full.
    tint.setAlpha(26);
    // The selector names this frame alone: a QLabel is a QFrame too, and with a bare QFrame rule
    // the labels inside would get the background and border as well.
    chip.frame->setStyleSheet(
        Theme::card(QStringLiteral("QFrame#") + name, tint, colour.lighter(160), Theme::Radius::field));
    chip.row = new QHBoxLayout(chip.frame);
    chip.row->setContentsMargins(margins);
    chip.row->setSpacing(8);
    auto* iconLabel = new QLabel(chip.frame);
    iconLabel->setPixmap(AppIcons::pixmap(icon, colour, 20));
    chip.row->addWidget(iconLabel);
    return chip;
}

QWidget* CashierListPage::emptyState(
    const QString& name, const QString& text, const QString& labelName, QWidget* parent)
{
    auto* area = new QWidget(parent);
    area->setObjectName(name);
    auto* column = new QVBoxLayout(area);
    // Equal stretches here and at the end hold the icon and the text in the middle of the height.
    column->addStretch(1);
    auto* icon = new QLabel(area);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Receipt, Theme::slate300, 56));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* label = CashierEntryFields::plainText(
        text, QStringLiteral("color: %1; font-size: 15px;").arg(Theme::css(Theme::textMuted)), area);
    label->setObjectName(labelName);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return area;
}

QScrollArea* CashierListPage::rowList(
    const QString& prefix, int count, const std::function<QWidget*(int, QWidget*)>& buildRow, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(prefix + QStringLiteral("ScrollArea"));
    // The list takes the width of the viewport, so rows adapt to the page and no sideways
    // scrolling is needed.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QString viewportName = prefix + QStringLiteral("Viewport");
    scroll->viewport()->setObjectName(viewportName);
    scroll->viewport()->setStyleSheet(
        Theme::rule(QStringLiteral("QWidget#") + viewportName, {.background = Qt::white}));
    auto* list = new QWidget(scroll);
    const QString listName = prefix + QStringLiteral("List");
    list->setObjectName(listName);
    list->setAttribute(Qt::WA_StyledBackground);
    list->setStyleSheet(Theme::rule(QStringLiteral("QWidget#") + listName, {.background = Qt::white}));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Rows are built here and now, in index order, with the list as parent. Three rows get two
    // dividers, and a count of 0 leaves just the white area.
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            column->addWidget(CashierEntryFields::divider(list));
        column->addWidget(buildRow(i, list));
    }
    // Takes up spare height, so a short list stays at the top instead of being spread out.
    column->addStretch(1);
    scroll->setWidget(list);
    return scroll;
}

QFrame* CashierListPage::stripe(const QString& name, QColor colour, QWidget* parent)
{
    auto* stripe = new QFrame(parent);
    stripe->setObjectName(name);
    stripe->setFixedWidth(4);
    stripe->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
    // Keeps the colour readable as a value on the widget, without parsing the style sheet.
    stripe->setProperty("colour", colour);
    return stripe;
}

/*
 * Builds the bordered item cards of the tab forms and empties the list that holds them. A caller
 * takes a card, adds its fields to the rows layout, connects the remove button and puts the frame
 * in its list; clear undoes that last step before a rebuild.
 */
#include "app/views/tabs/tab_form_rows.h"

#include "app/views/tabs/tab_form_parts.h"
#include "app/widgets/app_icons.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TabFormRows::Card TabFormRows::card(const CardLook& look, const QString& name)
{
    Card made;
    // The frame has no parent yet, so it belongs to the caller until it is added to a layout or
    // given one.
    made.frame = new QFrame;
    made.frame->setObjectName(look.cardName);
    made.frame->setStyleSheet(Theme::card(QStringLiteral("#") + look.cardName, Qt::white, Theme::border, look.radius));
    made.rows = new QVBoxLayout(made.frame);
    made.rows->setContentsMargins(12, 8, 8, 10);
    made.rows->setSpacing(6);

    auto* top = new QHBoxLayout;
    QLabel* nameLabel = TabForm::plain(QString(), made.frame, look.nameLabelName);
    nameLabel->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    // The cut text replaces the name in the label and is not redone on resize; the tooltip carries
    // the full name.
    nameLabel->setText(nameLabel->fontMetrics().elidedText(name, Qt::ElideRight, look.nameWidth));
    nameLabel->setToolTip(name.toHtmlEscaped());
    top->addWidget(nameLabel, 1);
    made.remove = new QToolButton(made.frame);
    made.remove->setObjectName(look.removeName);
    made.remove->setToolTip(QStringLiteral("Remover"));
    made.remove->setIcon(AppIcons::icon(AppIcons::Icon::Trash, Theme::formError, 20));
    made.remove->setAutoRaise(true);
    made.remove->setCursor(Qt::PointingHandCursor);
    top->addWidget(made.remove);
    made.rows->addLayout(top);
    return made;
}

// The returned column has no parent, so the caller must add it to a layout.
QVBoxLayout* TabFormRows::labelled(const QString& caption, QWidget* field, QWidget* parent)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    QLabel* label = TabForm::plain(caption, parent);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(Theme::css(Theme::textMuted)));
    column->addWidget(label);
    column->addWidget(field);
    return column;
}

void TabFormRows::clear(QVBoxLayout* cards)
{
    // takeAt hands over ownership of the layout item, which is why it is deleted here apart from
    // its widget.
    while (QLayoutItem* item = cards->takeAt(0)) {
        if (QWidget* card = item->widget()) {
            card->hide();
            card->setParent(nullptr);
            card->deleteLater();
        }
        delete item;
    }
}

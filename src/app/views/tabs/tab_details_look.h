#pragma once

#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
#include "platform/ui/text_style.h"

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QString>

#include <exception>

class QPushButton;
class QToolButton;
class QWidget;

// The look of the tab details dialog and of the cards it opens.

// One line of text, cut with an ellipsis when it does not fit; text() keeps it whole.
class TabDetailsElidedLabel : public QLabel {
public:
    TabDetailsElidedLabel(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
};

// A column caption of the items table; width 0 leaves it to the layout.
TextStyle::Style tabDetailsColumnCaptionStyle(int width, Qt::Alignment alignment);
QWidget* tabDetailsSectionCaption(const QString& text, QWidget* parent, QWidget* trailing = nullptr);
QPushButton* tabDetailsButton(
    const QString& text, const QString& name, const QColor& colour, bool filled, const QIcon& icon, QWidget* parent);
QToolButton* tabDetailsRoundButton(DialogIcons::Icon icon, const QString& name, QWidget* parent);
// A chip: icon, a small caption over the value, and a down-arrow while it can be changed.
QPushButton* tabDetailsChip(
    AppIcons::Icon icon, const QString& caption, const QString& name, QLabel** value, QLabel** arrow, QWidget* parent);

// The status badge in the dialog's header.
struct TabDetailsBadge {
    QString text;
    QColor foreground;
    QColor background;
};
TabDetailsBadge tabDetailsStatusBadge(const QString& status);

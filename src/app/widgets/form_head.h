#pragma once

#include "platform/ui/dialog_card.h"

#include <QMargins>
#include <QPixmap>

class QLabel;
class QToolButton;

// The head of a form card: the brand gradient rounded at the top, an icon, the title in white and a white
// close button the caller wires.
class FormHead : public DialogCardHead {
public:
    struct Look {
        QPixmap icon;
        QString iconName;
        QString title;
        QString titleName;
        int titlePixels = 18;
        QString closeName;
        QMargins margins;
        int spacing = 10;
        int radius = 16;
    };

    FormHead(const Look& look, QWidget* parent);

    QLabel* titleLabel() const { return m_title; }
    QToolButton* closeButton() const { return m_close; }

private:
    QLabel* m_title;
    QToolButton* m_close;
};

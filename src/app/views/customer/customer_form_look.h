#pragma once

#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QColor>
#include <QComboBox>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

class DialogCard;
class QPushButton;
class QTimer;

// The customer form's own look, shared by the form, its placeholder and its notices.
namespace CustomerFormLook {
constexpr int formRadius = Theme::Radius::sheet;
constexpr int formMaxWidth = 900;

// Icons only this form uses, on the same 24 x 24 grid and 2-unit stroke as AppIcons.
enum class FormIcon { Edit, PersonAdd, Search, Warning };

QPixmap formIcon(FormIcon icon, const QColor& color, int size);
QPixmap whiteSpinnerFrame(int angle);
QString customerFormStyle();
QString filledButtonStyle();
QString outlinedButtonStyle();
// A small modal notice with an icon beside its title, a text and a row of buttons.
DialogCard* noticeCard(const QPixmap& icon, const QString& title, const QString& text, const QString& name);
QPushButton* noticeButton(DialogCard* card, const QString& text, const QString& name, bool filled);
} // namespace CustomerFormLook

// A choice list in the look of the form's fields, with its own chevron.
class CustomerChoiceBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Turns a small white arc in place of a button's icon while the button's work runs.
class CustomerFormButtonSpinner : public QObject {
public:
    CustomerFormButtonSpinner(QPushButton* button, QIcon idle);

    void setSpinning(bool spinning);
    bool isSpinning() const;

private:
    QPushButton* m_button;
    QIcon m_idle;
    QTimer* m_timer;
    int m_angle = 0;
};

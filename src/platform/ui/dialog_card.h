#pragma once

#include <QFrame>
#include <QScrollArea>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The default dialog of the navigator: a white rounded card with a bold centred title, a body and a row
// of buttons. Put it in Navigator::showDialog.
class DialogCard : public QFrame {
    Q_OBJECT

public:
    enum class ButtonRole {
        Confirm, // filled in the brand colour, white text
        Cancel, // text only, in the brand colour
    };

    // The objectNames of a message card and its parts; an empty one leaves that part unnamed.
    struct MessageNames {
        QString card;
        QString text;
        QString button;
    };

    explicit DialogCard(const QString& title, QWidget* parent = nullptr);

    // A card of a title, a text (scrolling when it does not fit) and one button that closes its dialog.
    static DialogCard* message(
        const QString& title, const QString& text, const QString& button, const MessageNames& names = MessageNames());

    QLabel* titleLabel() const { return m_title; }
    QVBoxLayout* body() const { return m_body; }
    QPushButton* addButton(const QString& text, const QString& objectName, ButtonRole role = ButtonRole::Confirm);
    // Width left for the body when the card is at its widest.
    int bodyWidthLimit() const;

private:
    QLabel* m_title;
    QVBoxLayout* m_body;
    QHBoxLayout* m_buttons;
};

// A scroll area as tall as its content would like to be (up to what the layout gives it), for a text that
// scrolls only when it does not fit.
class FittedScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit FittedScrollArea(QWidget* content, int widthLimit, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_widthLimit;
};

// Selectable, word-wrapping text for dialogs.
QLabel* selectableText(const QString& text, QWidget* parent = nullptr);

#pragma once

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// What a DialogCard shows and how. The default is the navigator's card: a bold centred title, a body and
// centred buttons. Confirmations and notices set an icon above centred texts, or a coloured head holding the
// icon, the title and a close button; parts left empty are not built.
struct DialogCardSetup {
    struct Text {
        explicit Text(const QString& shown = QString())
            : text(shown)
        {
        }
        Text& named(const QString& name)
        {
            objectName = name;
            return *this;
        }
        Text& styled(const QString& sheet)
        {
            styleSheet = sheet;
            return *this;
        }
        Text& font(int pixels, bool isBold)
        {
            pixelSize = pixels;
            bold = isBold;
            return *this;
        }
        Text& unwrapped()
        {
            wordWrap = false;
            return *this;
        }
        Text& aligned(Qt::Alignment align)
        {
            alignment = align;
            return *this;
        }
        Text& spaced(const QMargins& around)
        {
            margins = around;
            return *this;
        }

        QString text;
        QString objectName;
        // Colour and size as the label's own style sheet; or as its font, below.
        QString styleSheet;
        int pixelSize = 0; // 0 keeps the font's size
        bool bold = false;
        bool wordWrap = true;
        Qt::Alignment alignment = Qt::AlignCenter; // none keeps the label's own
        QMargins margins;
    };
    // A band across the top, rounded like the card, with the icon, the title and a close button.
    struct Head {
        QColor colour;
        QPixmap icon;
        QIcon closeIcon;
        QString closeName;
        // Set: the band is painted in a diagonal gradient from colour to this one.
        QColor gradientTo {};
        bool brandGradient = false; // painted in the theme's brand gradient; colour is not used
        std::optional<QMargins> margins {}; // of the band's row; unset keeps the style's
        int spacing = -1; // -1 keeps the style's
        bool closeDismisses = true; // false: the caller wires the close button
    };
    enum class ButtonRow {
        Centred, // between two stretches
        Trailing, // after one stretch, at the right
        Shared, // equal shares of the whole row
    };
    struct Button {
        QPushButton* widget = nullptr;
        bool dismisses = false; // closes the card's layer; otherwise the caller wires it
    };

    QString objectName = QStringLiteral("dialogCard");
    QColor background; // none: the theme's surface
    int radius = 12;
    int fixedWidth = 0; // when set, the limits below are not used
    int minWidth = 320;
    int maxWidth = 600;
    bool fitContent = false; // exactly as large as its content
    QMargins margins {24, 20, 24, 20};
    int spacing = 16; // -1 keeps the style's
    std::optional<Head> head;
    QPixmap icon; // above the title, when there is no head
    QString iconName;
    std::optional<Text> title;
    std::optional<Text> subtitle; // a second line under the title in the head, hidden while empty
    std::optional<Text> text;
    int buttonGap = 0; // more room above the buttons
    ButtonRow buttonRow = ButtonRow::Centred;
    int buttonSpacing = 12; // -1 keeps the style's
    QMargins buttonMargins;
    QList<Button> buttons;
    double heightShare = 0.0; // set: as tall as this share of the layer holding the card, following its resizes

    // A white card whose caller lays out everything in its body(), inside these margins; the width is the
    // caller's too.
    static DialogCardSetup bare(const QString& objectName, int radius, const QMargins& margins);
};

// A band rounded at the top like the card it heads, painted in the brand gradient or in a diagonal one
// between two colours.
class DialogCardHead : public QWidget {
public:
    explicit DialogCardHead(int radius, QWidget* parent = nullptr);
    DialogCardHead(const QColor& from, const QColor& to, int radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_from;
    QColor m_to;
    bool m_brand = false;
    int m_radius;
};

// The one dialog card of the program, built from a DialogCardSetup. Put it in Navigator::showDialog.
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

    // The default card with this title.
    explicit DialogCard(const QString& title, QWidget* parent = nullptr);
    explicit DialogCard(const DialogCardSetup& setup, QWidget* parent = nullptr);

    // A card of a title, a text (scrolling when it does not fit) and one button that closes its dialog.
    static DialogCard* message(
        const QString& title, const QString& text, const QString& button, const MessageNames& names = MessageNames());

    // A card of a spinner over a text, for a step the operator waits on; names.button is not used. Show it
    // with DialogOptions::fixed(), so that only its caller takes it away.
    static DialogCard* progress(const QString& text, const MessageNames& names);

    QLabel* titleLabel() const { return m_title; }
    QVBoxLayout* body() const { return m_body; }
    // The row the buttons sit in, for a caller that lays out its own.
    QHBoxLayout* buttonRow() const { return m_buttons; }
    // The head's close button; none without a head.
    QToolButton* closeButton() const { return m_close; }
    // The head's second line; empty hides it. Only with a subtitle in the setup.
    void setSubtitle(const QString& text);
    QString subtitle() const;
    // As tall as this share of the layer holding the card, following its resizes; 0 leaves the height alone.
    void setHeightShare(double share);
    QPushButton* addButton(const QString& text, const QString& objectName, ButtonRole role = ButtonRole::Confirm);
    // A button styled by the caller, placed as the card's row places its buttons.
    void addButton(const DialogCardSetup::Button& button);
    // Width left for the body when the card is at its widest.
    int bodyWidthLimit() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyHeightShare();

    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QToolButton* m_close = nullptr;
    QVBoxLayout* m_body;
    QHBoxLayout* m_buttons;
    DialogCardSetup::ButtonRow m_buttonRow;
    double m_heightShare = 0.0;
    QPointer<QWidget> m_heightWatched;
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

// How many characters of a text a dialog shows.
constexpr qsizetype shownTextLimit = 2000;
// The text, or its head and how long the whole text is when it is longer than shownTextLimit.
QString boundedText(const QString& text);

// Selectable, word-wrapping text for dialogs; a long text is bounded (boundedText).
QLabel* selectableText(const QString& text, QWidget* parent = nullptr);

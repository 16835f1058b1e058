/*
 * Builds dialog cards from a setup value: an optional head, icon and texts, a body for the caller
 * and a row of buttons, stacked in one vertical layout. The constructor does the assembling; the
 * ready-made message and progress cards go through it and then add their own content. Buttons are
 * placed by one function, whether they come with the setup or later. A message's text is first cut
 * to a limit, then overlong words get break points, and the scroll area works out its size from
 * the result. A card with a height share tracks its parent's resizes once it has been shown.
 */
#include "platform/ui/dialog_card.h"

#include "platform/ui/busy_spinner.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shared by defaultCardSetup() and bodyWidthLimit(), so a title card and the width its body may
// take change together.
constexpr int cardPadding = 24;
constexpr int cardMaxWidth = 600;

DialogCardSetup defaultCardSetup(const QString& title)
{
    DialogCardSetup setup;
    setup.margins = QMargins(cardPadding, 20, cardPadding, 20);
    setup.maxWidth = cardMaxWidth;
    setup.title = DialogCardSetup::Text(title).named(QStringLiteral("dialogTitleLabel")).font(20, true);
    return setup;
}

QLabel* dialogCardLabel(const DialogCardSetup::Text& text, QWidget* parent)
{
    auto* label = new QLabel(text.text, parent);
    label->setObjectName(text.objectName);
    // Plain text shows any markup in the string as typed, where QLabel's automatic detection could
    // render it.
    label->setTextFormat(Qt::PlainText);
    if (text.alignment.toInt() != 0)
        label->setAlignment(text.alignment);
    label->setWordWrap(text.wordWrap);
    if (!text.margins.isNull())
        label->setContentsMargins(text.margins);
    // Either field leads here, and bold is then set both ways: a size of 14 with bold false makes
    // the label explicitly not bold.
    if (text.pixelSize > 0 || text.bold) {
        QFont font = label->font();
        if (text.pixelSize > 0)
            font.setPixelSize(text.pixelSize);
        font.setBold(text.bold);
        label->setFont(font);
    }
    if (!text.styleSheet.isEmpty())
        label->setStyleSheet(text.styleSheet);
    return label;
}

} // namespace

// The zero widths make the constructor skip both limits, and a spacing of -1 skips setSpacing().
// No title is set, so titleLabel() is null on such a card.
DialogCardSetup DialogCardSetup::bare(const QString& objectName, int radius, const QMargins& margins)
{
    DialogCardSetup setup;
    setup.objectName = objectName;
    setup.background = QColor(Qt::white);
    setup.radius = radius;
    setup.minWidth = 0;
    setup.maxWidth = 0;
    setup.margins = margins;
    setup.spacing = -1;
    return setup;
}

DialogCardHead::DialogCardHead(int radius, QWidget* parent)
    : QWidget(parent)
    , m_brand(true)
    , m_radius(radius)
{
}

DialogCardHead::DialogCardHead(const QColor& from, const QColor& to, int radius, QWidget* parent)
    : QWidget(parent)
    , m_from(from)
    , m_to(to)
    , m_radius(radius)
{
}

void DialogCardHead::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // arcTo() takes the box of the whole circle, so its side is twice the radius: a radius of 12
    // needs a box of 24.
    const qreal d = 2 * m_radius;
    QPainterPath path;
    // Clockwise from the bottom left: up the side, a quarter turn from 180 to 90 degrees, along
    // the top, a quarter turn from 90 to 0, and down. The bottom corners stay square, where the
    // band meets the rest of the card.
    path.moveTo(r.bottomLeft());
    path.lineTo(r.left(), r.top() + m_radius);
    path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    path.lineTo(r.right() - m_radius, r.top());
    path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    if (m_brand) {
        p.fillPath(path, Theme::brandGradient(r));
        return;
    }
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0.0, m_from);
    gradient.setColorAt(1.0, m_to);
    p.fillPath(path, gradient);
}

DialogCard::DialogCard(const QString& title, QWidget* parent)
    : DialogCard(defaultCardSetup(title), parent)
{
}

// Items join the layout in the order they appear from top to bottom, so moving a block here moves
// that part on the card.
DialogCard::DialogCard(const DialogCardSetup& setup, QWidget* parent)
    : QFrame(parent)
    , m_body(new QVBoxLayout)
    , m_buttons(new QHBoxLayout)
    , m_buttonRow(setup.buttonRow)
{
    setObjectName(setup.objectName);
    setAttribute(Qt::WA_StyledBackground);
    if (setup.fixedWidth > 0) {
        setFixedWidth(setup.fixedWidth);
    } else {
        if (setup.minWidth > 0)
            setMinimumWidth(setup.minWidth);
        if (setup.maxWidth > 0)
            setMaximumWidth(setup.maxWidth);
    }
    const QColor background = setup.background.isValid() ? setup.background : Theme::surface;
    // name() gives the colour without its alpha, so the background is always opaque. The class
    // selector keeps the rule off child widgets of other types.
    setStyleSheet(
        QStringLiteral("DialogCard { background: %1; border-radius: %2px; }").arg(background.name()).arg(setup.radius));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(setup.margins);
    if (setup.spacing >= 0)
        layout->setSpacing(setup.spacing);
    // Pins the card to its layout's size hint and resizes it whenever the content changes.
    if (setup.fitContent)
        layout->setSizeConstraint(QLayout::SetFixedSize);

    if (setup.head) {
        QWidget* head = nullptr;
        // A solid colour can be left to a style sheet, but either gradient needs DialogCardHead to
        // paint it. brandGradient wins when gradientTo is set as well.
        if (setup.head->brandGradient || setup.head->gradientTo.isValid()) {
            head = setup.head->brandGradient
                ? new DialogCardHead(setup.radius, this)
                : new DialogCardHead(setup.head->colour, setup.head->gradientTo, setup.radius, this);
        } else {
            // A style sheet without a selector: the band's children take its background too.
            head = new QWidget(this);
            head->setStyleSheet(
                QStringLiteral("background: %1; border-top-left-radius: %2px; border-top-right-radius: %2px;")
                    .arg(setup.head->colour.name())
                    .arg(setup.radius));
        }
        auto* row = new QHBoxLayout(head);
        if (setup.head->margins)
            row->setContentsMargins(*setup.head->margins);
        if (setup.head->spacing >= 0)
            row->setSpacing(setup.head->spacing);
        auto* icon = new QLabel(head);
        icon->setObjectName(setup.iconName);
        icon->setPixmap(setup.head->icon);
        row->addWidget(icon);
        // The subtitle is built only in a head and only together with a title. Otherwise
        // m_subtitle stays null, setSubtitle() does nothing and subtitle() returns an empty
        // string.
        if (setup.title && setup.subtitle) {
            auto* titles = new QVBoxLayout;
            titles->setSpacing(2);
            m_title = dialogCardLabel(*setup.title, head);
            titles->addWidget(m_title);
            m_subtitle = dialogCardLabel(*setup.subtitle, head);
            m_subtitle->setVisible(!setup.subtitle->text.isEmpty());
            titles->addWidget(m_subtitle);
            // Stretch 1 gives the texts the width that the icon and the close button leave, which
            // holds the button at the far edge.
            row->addLayout(titles, 1);
        } else if (setup.title) {
            m_title = dialogCardLabel(*setup.title, head);
            row->addWidget(m_title, 1);
        }
        m_close = new QToolButton(head);
        m_close->setObjectName(setup.head->closeName);
        m_close->setIcon(setup.head->closeIcon);
        m_close->setAutoRaise(true);
        if (setup.head->closeDismisses)
            connect(m_close, &QToolButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
        row->addWidget(m_close);
        layout->addWidget(head);
    } else {
        if (!setup.icon.isNull()) {
            auto* icon = new QLabel(this);
            icon->setObjectName(setup.iconName);
            icon->setPixmap(setup.icon);
            icon->setAlignment(Qt::AlignCenter);
            layout->addWidget(icon, 0, Qt::AlignHCenter);
        }
        if (setup.title) {
            m_title = dialogCardLabel(*setup.title, this);
            layout->addWidget(m_title);
        }
    }
    if (setup.text)
        layout->addWidget(dialogCardLabel(*setup.text, this));

    m_body->setSpacing(0);
    m_body->setContentsMargins(0, 0, 0, 0);
    // The stretch lets the body take spare height, so the buttons stay at the bottom when a height
    // share makes the card taller than its content.
    layout->addLayout(m_body, 1);
    if (setup.buttonGap > 0)
        layout->addSpacing(setup.buttonGap);
    if (setup.buttonSpacing >= 0)
        m_buttons->setSpacing(setup.buttonSpacing);
    m_buttons->setContentsMargins(setup.buttonMargins);
    // The stretches go in before any button: two for Centred, one for Trailing. addButton() relies
    // on the last item of a centred row being a stretch.
    if (m_buttonRow != DialogCardSetup::ButtonRow::Shared)
        m_buttons->addStretch(1);
    if (m_buttonRow == DialogCardSetup::ButtonRow::Centred)
        m_buttons->addStretch(1);
    layout->addLayout(m_buttons);
    for (const DialogCardSetup::Button& button : setup.buttons)
        addButton(button);
    // Without a parent this only stores the share; showEvent() applies it once the card sits in a
    // layer.
    if (setup.heightShare > 0.0)
        setHeightShare(setup.heightShare);
}

void DialogCard::setSubtitle(const QString& text)
{
    if (!m_subtitle)
        return;
    m_subtitle->setText(text);
    m_subtitle->setVisible(!text.isEmpty());
}

QString DialogCard::subtitle() const { return m_subtitle ? m_subtitle->text() : QString(); }

// Takes effect at once when the card has a parent. Going back to 0 stops later updates but leaves
// the height that was last fixed.
void DialogCard::setHeightShare(double share)
{
    m_heightShare = share;
    applyHeightShare();
}

void DialogCard::applyHeightShare()
{
    const QWidget* area = parentWidget();
    if (!area || m_heightShare <= 0.0)
        return;
    // Rounded down: a share of 0.85 in an area 801 high gives 680.
    setFixedHeight(int(area->height() * m_heightShare));
}

// The parent is looked up at each show, because a card may be built without one and placed in a
// layer later. When the parent has changed, the filter moves from the old one to the new, so
// resizes of a former parent no longer count.
void DialogCard::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (m_heightShare <= 0.0)
        return;
    // The layer holding the card is the window's size; follow it.
    if (QWidget* area = parentWidget(); area && area != m_heightWatched) {
        if (m_heightWatched)
            m_heightWatched->removeEventFilter(this);
        m_heightWatched = area;
        area->installEventFilter(this);
    }
    applyHeightShare();
}

// Only observes: the base class's answer is returned, so the layer still handles its own resize.
bool DialogCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_heightWatched && event->type() == QEvent::Resize)
        applyHeightShare();
    return QFrame::eventFilter(watched, event);
}

// selectableText() bounds the text, then FittedScrollArea breaks its overlong words and sizes it
// within bodyWidthLimit(). The card is returned without a parent, so it belongs to the caller
// until it is handed on.
DialogCard* DialogCard::message(
    const QString& title, const QString& text, const QString& button, const MessageNames& names)
{
    auto* card = new DialogCard(title);
    card->setObjectName(names.card.isEmpty() ? card->objectName() : names.card);
    QLabel* label = selectableText(text);
    label->setObjectName(names.text);
    card->body()->addWidget(new FittedScrollArea(label, card->bodyWidthLimit()));
    QPushButton* close = card->addButton(button, names.button);
    connect(close, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
    return card;
}

DialogCard* DialogCard::progress(const QString& text, const MessageNames& names)
{
    DialogCardSetup setup = DialogCardSetup::bare(names.card, Theme::Radius::card, QMargins(32, 24, 32, 24));
    setup.fitContent = true;
    setup.spacing = 14;
    setup.text = DialogCardSetup::Text(text).named(names.text);
    auto* card = new DialogCard(setup);
    // The constructor installs a QVBoxLayout, which makes the cast valid. The text is item 0 at
    // this point, so inserting there puts the spinner above it.
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    layout->insertWidget(0, new BusySpinner(Theme::primary, 36, card), 0, Qt::AlignHCenter);
    return card;
}

// Builds the button in the card's look and leaves its placing to the other overload. It passes
// false for dismisses, so the caller has to connect the click.
QPushButton* DialogCard::addButton(const QString& text, const QString& objectName, ButtonRole role)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(true);
    button->setMinimumHeight(36);
    if (role == ButtonRole::Confirm) {
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 18px;"
                           " padding: 8px 24px; font-weight: bold; }"
                           "QPushButton:focus { background: %3; }")
                .arg(Theme::primary.name(), Theme::secondary.name(), Theme::primary.lighter(150).name()));
    } else {
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1;"
                                             " border-radius: 18px; padding: 8px 24px; }")
                                  .arg(Theme::primary.name()));
    }
    // The first Confirm button receives the focus given to the card; later ones do not replace it.
    if (role == ButtonRole::Confirm && !focusProxy())
        setFocusProxy(button);
    addButton({button, false});
    return button;
}

void DialogCard::addButton(const DialogCardSetup::Button& button)
{
    switch (m_buttonRow) {
    case DialogCardSetup::ButtonRow::Centred:
        // Between the two stretches.
        m_buttons->insertWidget(m_buttons->count() - 1, button.widget);
        break;
    case DialogCardSetup::ButtonRow::Trailing:
        m_buttons->addWidget(button.widget);
        break;
    case DialogCardSetup::ButtonRow::Shared:
        m_buttons->addWidget(button.widget, 1);
        break;
    }
    if (button.dismisses)
        connect(button.widget, &QPushButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
}

// 600 - 2 * 24 = 552 pixels. It reads the constants and not the setup, so the figure fits cards
// with the default side margins and maximum width.
int DialogCard::bodyWidthLimit() const { return cardMaxWidth - 2 * cardPadding; }

namespace {
// A word wider than the text region (a long URL, a token) gets a break opportunity between its characters,
// so it wraps anywhere instead of widening the text past the dialog; other words still wrap at spaces.
QString breakableWhereTooWide(const QString& text, const QFontMetrics& metrics, int width)
{
    constexpr QChar zeroWidthSpace(0x200B);
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    // Appends the word between start and end. Two spaces in a row give an empty word, which has no
    // width and adds nothing.
    const auto flushWord = [&](qsizetype end) {
        const QString word = text.mid(start, end - start);
        if (metrics.horizontalAdvance(word) <= width) {
            out += word;
            return;
        }
        // Grapheme boundaries keep a letter and its combining accent, or an emoji of several code
        // points, in one piece.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        qsizetype from = 0;
        // toNextBoundary() gives the end of each character, then -1 after the last. For abc the
        // ends are 1, 2 and 3, so out gets a, break, b, break, c, with no break before the first.
        for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
            if (from > 0)
                out += zeroWidthSpace;
            out += word.mid(from, to - from);
            from = to;
        }
    };
    // Whitespace is copied as it stands, so line breaks in the text survive.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace()) {
            flushWord(i);
            out += text.at(i);
            start = i + 1;
        }
    }
    // The last word has no whitespace after it to trigger its flush.
    flushWord(text.size());
    return out;
}
} // namespace

FittedScrollArea::FittedScrollArea(QWidget* content, int widthLimit, QWidget* parent)
    : QScrollArea(parent)
    , m_widthLimit(widthLimit)
{
    // Measured with the font the label has now, so the font must be set before the label is passed
    // in. Rich text is left alone, since a break could land inside a tag.
    if (auto* label = qobject_cast<QLabel*>(content);
        label && label->wordWrap() && label->textFormat() == Qt::PlainText)
        label->setText(breakableWhereTooWide(label->text(), label->fontMetrics(), widthLimit));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWidget(content);
    // setWidget() switches the content's background fill on, so this has to come after it. With
    // both fills off, the card's own colour shows through.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

QSize FittedScrollArea::sizeHint() const
{
    QWidget* content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    const QSize natural = content->sizeHint();
    int width = std::min(natural.width(), m_widthLimit);
    if (auto* label = qobject_cast<QLabel*>(content); label && label->wordWrap()) {
        // QLabel picks a narrow, tall shape for wrapped text; a dialog reads better as wide as it may be.
        const QRect text = label->fontMetrics().boundingRect(
            QRect(0, 0, m_widthLimit, 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, label->text());
        // Text that wraps takes the whole width, however its breaks happen to fall.
        const bool wraps = text.height() > label->fontMetrics().lineSpacing() * 3 / 2;
        // With a line spacing of 20 the threshold is 30: a single line stays below it and is
        // fitted to its width, while two lines exceed it and take the whole limit. Line breaks in
        // the text count too, so two short lines also get the full width.
        width = wraps ? m_widthLimit : std::min(m_widthLimit, text.width() + 2 * label->margin() + 2);
    }
    // Wrapped text grows taller as it gets narrower, so the height is asked for at the width just
    // chosen.
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : natural.height();
    const int frame = 2 * frameWidth();
    return QSize(width + frame, height + frame);
}

// At most four lines of the content's font, and less when the whole content is shorter, so a
// one-line message does not claim empty room.
QSize FittedScrollArea::minimumSizeHint() const
{
    // Small enough that the card can squeeze the text region and keep its buttons on screen.
    return QSize(64, std::min(sizeHint().height(), widget() ? widget()->fontMetrics().height() * 4 : 0));
}

QString boundedText(const QString& text)
{
    if (text.size() <= shownTextLimit)
        return text;
    // Sizes count UTF-16 units. A cut right after a high surrogate would leave half a character,
    // so the head then drops to 1999. Otherwise a text of 2500 gives a note with 2.000 de 2.500.
    qsizetype head = shownTextLimit;
    if (text.at(head - 1).isHighSurrogate())
        --head;
    // Laying out a long reply would hold the window for seconds; its head says what went wrong.
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return text.left(head)
        + QStringLiteral("…\n(mostrados %1 de %2 caracteres)")
              .arg(brazil.toString(qlonglong(head)), brazil.toString(qlonglong(text.size())));
}

// The text is cut before the label gets it, so selecting and copying reach the shown head and its
// note, not the rest.
QLabel* selectableText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(boundedText(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setCursor(Qt::IBeamCursor);
    return label;
}

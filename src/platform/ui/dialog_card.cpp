#include "platform/ui/dialog_card.h"

#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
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
    label->setTextFormat(Qt::PlainText);
    if (text.alignment.toInt() != 0)
        label->setAlignment(text.alignment);
    label->setWordWrap(text.wordWrap);
    if (!text.margins.isNull())
        label->setContentsMargins(text.margins);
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

DialogCard::DialogCard(const QString& title, QWidget* parent)
    : DialogCard(defaultCardSetup(title), parent)
{
}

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
    setStyleSheet(
        QStringLiteral("DialogCard { background: %1; border-radius: %2px; }").arg(background.name()).arg(setup.radius));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(setup.margins);
    if (setup.spacing >= 0)
        layout->setSpacing(setup.spacing);
    if (setup.fitContent)
        layout->setSizeConstraint(QLayout::SetFixedSize);

    if (setup.head) {
        // A style sheet without a selector: the band's children take its background too.
        auto* head = new QWidget(this);
        head->setStyleSheet(
            QStringLiteral("background: %1; border-top-left-radius: %2px; border-top-right-radius: %2px;")
                .arg(setup.head->colour.name())
                .arg(setup.radius));
        auto* row = new QHBoxLayout(head);
        auto* icon = new QLabel(head);
        icon->setObjectName(setup.iconName);
        icon->setPixmap(setup.head->icon);
        row->addWidget(icon);
        if (setup.title) {
            m_title = dialogCardLabel(*setup.title, head);
            row->addWidget(m_title, 1);
        }
        auto* close = new QToolButton(head);
        close->setObjectName(setup.head->closeName);
        close->setIcon(setup.head->closeIcon);
        close->setAutoRaise(true);
        connect(close, &QToolButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
        row->addWidget(close);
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
    layout->addLayout(m_body, 1);
    if (setup.buttonGap > 0)
        layout->addSpacing(setup.buttonGap);
    if (setup.buttonSpacing >= 0)
        m_buttons->setSpacing(setup.buttonSpacing);
    m_buttons->setContentsMargins(setup.buttonMargins);
    if (m_buttonRow != DialogCardSetup::ButtonRow::Shared)
        m_buttons->addStretch(1);
    if (m_buttonRow == DialogCardSetup::ButtonRow::Centred)
        m_buttons->addStretch(1);
    layout->addLayout(m_buttons);
    for (const DialogCardSetup::Button& button : setup.buttons)
        addButton(button);
}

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
    const auto flushWord = [&](qsizetype end) {
        const QString word = text.mid(start, end - start);
        if (metrics.horizontalAdvance(word) <= width) {
            out += word;
            return;
        }
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        qsizetype from = 0;
        for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
            if (from > 0)
                out += zeroWidthSpace;
            out += word.mid(from, to - from);
            from = to;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace()) {
            flushWord(i);
            out += text.at(i);
            start = i + 1;
        }
    }
    flushWord(text.size());
    return out;
}
} // namespace

FittedScrollArea::FittedScrollArea(QWidget* content, int widthLimit, QWidget* parent)
    : QScrollArea(parent)
    , m_widthLimit(widthLimit)
{
    if (auto* label = qobject_cast<QLabel*>(content);
        label && label->wordWrap() && label->textFormat() == Qt::PlainText)
        label->setText(breakableWhereTooWide(label->text(), label->fontMetrics(), widthLimit));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWidget(content);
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
        width = wraps ? m_widthLimit : std::min(m_widthLimit, text.width() + 2 * label->margin() + 2);
    }
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : natural.height();
    const int frame = 2 * frameWidth();
    return QSize(width + frame, height + frame);
}

QSize FittedScrollArea::minimumSizeHint() const
{
    // Small enough that the card can squeeze the text region and keep its buttons on screen.
    return QSize(64, std::min(sizeHint().height(), widget() ? widget()->fontMetrics().height() * 4 : 0));
}

QLabel* selectableText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setCursor(Qt::IBeamCursor);
    return label;
}

#include "platform/ui/dialog_card.h"

#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace {
constexpr int cardPadding = 24;
constexpr int cardMaxWidth = 600;
} // namespace

DialogCard::DialogCard(const QString& title, QWidget* parent)
    : QFrame(parent)
    , m_title(new QLabel(title, this))
    , m_body(new QVBoxLayout)
    , m_buttons(new QHBoxLayout)
{
    setObjectName(QStringLiteral("dialogCard"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumWidth(320);
    setMaximumWidth(cardMaxWidth);
    setStyleSheet(QStringLiteral("DialogCard { background: %1; border-radius: 12px; }").arg(Theme::surface.name()));

    m_title->setObjectName(QStringLiteral("dialogTitleLabel"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(20);
    m_title->setFont(titleFont);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(cardPadding, 20, cardPadding, 20);
    layout->setSpacing(16);
    layout->addWidget(m_title);
    m_body->setSpacing(0);
    m_body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_body, 1);
    m_buttons->setSpacing(12);
    m_buttons->addStretch(1);
    m_buttons->addStretch(1);
    layout->addLayout(m_buttons);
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
    // Buttons sit between the two stretches, centred.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    return button;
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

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

DialogCardSpec defaultCardSpec(const QString& title)
{
    DialogCardSpec spec;
    spec.margins = QMargins(cardPadding, 20, cardPadding, 20);
    spec.maxWidth = cardMaxWidth;
    spec.title = DialogCardSpec::Text(title).named(QStringLiteral("dialogTitleLabel")).font(20, true);
    return spec;
}

QLabel* dialogCardLabel(const DialogCardSpec::Text& text, QWidget* parent)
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
    : DialogCard(defaultCardSpec(title), parent)
{
}

DialogCard::DialogCard(const DialogCardSpec& spec, QWidget* parent)
    : QFrame(parent)
    , m_body(new QVBoxLayout)
    , m_buttons(new QHBoxLayout)
    , m_buttonRow(spec.buttonRow)
{
    setObjectName(spec.objectName);
    setAttribute(Qt::WA_StyledBackground);
    if (spec.fixedWidth > 0) {
        setFixedWidth(spec.fixedWidth);
    } else {
        if (spec.minWidth > 0)
            setMinimumWidth(spec.minWidth);
        if (spec.maxWidth > 0)
            setMaximumWidth(spec.maxWidth);
    }
    const QColor background = spec.background.isValid() ? spec.background : Theme::surface;
    setStyleSheet(
        QStringLiteral("DialogCard { background: %1; border-radius: %2px; }").arg(background.name()).arg(spec.radius));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(spec.margins);
    if (spec.spacing >= 0)
        layout->setSpacing(spec.spacing);
    if (spec.fitContent)
        layout->setSizeConstraint(QLayout::SetFixedSize);

    if (spec.head) {
        // A style sheet without a selector: the band's children take its background too.
        auto* head = new QWidget(this);
        head->setStyleSheet(
            QStringLiteral("background: %1; border-top-left-radius: %2px; border-top-right-radius: %2px;")
                .arg(spec.head->colour.name())
                .arg(spec.radius));
        auto* row = new QHBoxLayout(head);
        auto* icon = new QLabel(head);
        icon->setObjectName(spec.iconName);
        icon->setPixmap(spec.head->icon);
        row->addWidget(icon);
        if (spec.title) {
            m_title = dialogCardLabel(*spec.title, head);
            row->addWidget(m_title, 1);
        }
        auto* close = new QToolButton(head);
        close->setObjectName(spec.head->closeName);
        close->setIcon(spec.head->closeIcon);
        close->setAutoRaise(true);
        connect(close, &QToolButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
        row->addWidget(close);
        layout->addWidget(head);
    } else {
        if (!spec.icon.isNull()) {
            auto* icon = new QLabel(this);
            icon->setObjectName(spec.iconName);
            icon->setPixmap(spec.icon);
            icon->setAlignment(Qt::AlignCenter);
            layout->addWidget(icon, 0, Qt::AlignHCenter);
        }
        if (spec.title) {
            m_title = dialogCardLabel(*spec.title, this);
            layout->addWidget(m_title);
        }
    }
    if (spec.text)
        layout->addWidget(dialogCardLabel(*spec.text, this));

    m_body->setSpacing(0);
    m_body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_body, 1);
    if (spec.buttonGap > 0)
        layout->addSpacing(spec.buttonGap);
    if (spec.buttonSpacing >= 0)
        m_buttons->setSpacing(spec.buttonSpacing);
    m_buttons->setContentsMargins(spec.buttonMargins);
    if (m_buttonRow != DialogCardSpec::ButtonRow::Shared)
        m_buttons->addStretch(1);
    if (m_buttonRow == DialogCardSpec::ButtonRow::Centred)
        m_buttons->addStretch(1);
    layout->addLayout(m_buttons);
    for (const DialogCardSpec::Button& button : spec.buttons)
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

void DialogCard::addButton(const DialogCardSpec::Button& button)
{
    switch (m_buttonRow) {
    case DialogCardSpec::ButtonRow::Centred:
        // Between the two stretches.
        m_buttons->insertWidget(m_buttons->count() - 1, button.widget);
        break;
    case DialogCardSpec::ButtonRow::Trailing:
        m_buttons->addWidget(button.widget);
        break;
    case DialogCardSpec::ButtonRow::Shared:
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

#include "app/widgets/pickers/picker_dialog.h"

#include "app/widgets/dialog_icons.h"
#include "platform/ui/opaque_ground.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

PickerDialog::PickerDialog(const QIcon& icon, const QString& title, const QString& searchHint, QWidget* parent)
    : BrandCard(icon, title, parent)
    , m_search(new QLineEdit(this))
    , m_toolbar(new QVBoxLayout)
    , m_stack(new QStackedWidget(this))
    , m_placeholderPage(new QWidget(m_stack))
    , m_emptyPage(new QWidget(m_stack))
    , m_emptyIcon(new QLabel(m_emptyPage))
    , m_emptyText(new QLabel(m_emptyPage))
    , m_listPage(new QWidget(m_stack))
{
    // The search, the toolbar and the divider lie on a ground of their own, the card's white: the field's
    // repaint on every keystroke then stops there instead of repainting the card and the screen under the dialog.
    auto* head = new QWidget(this);
    head->setBackgroundRole(QPalette::Base);
    head->setAutoFillBackground(true);
    m_search->setParent(head);
    auto* headLayout = new QVBoxLayout(head);
    headLayout->setContentsMargins(0, 0, 0, 0);
    headLayout->setSpacing(0);
    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(20, 16, 20, 8);
    m_search->setObjectName(QStringLiteral("searchLineEdit"));
    m_search->setPlaceholderText(searchHint);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(DialogIcons::icon(DialogIcons::Icon::Search, Theme::disabled, 20), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(
        Theme::rule(QStringLiteral("QLineEdit"),
            {.border = Theme::fieldBorder, .radius = Theme::Radius::field, .padding = QStringLiteral("9px 8px")})
        + QStringLiteral("QLineEdit:focus { border: 2px solid %1; padding: 8px 7px; }")
              .arg(Theme::css(Theme::primary)));
    // Opaque, so a keystroke repaints the field alone and not the screen behind the dialog under it.
    OpaqueGround::keep(m_search);
    searchRow->addWidget(m_search);
    headLayout->addLayout(searchRow);
    m_toolbar->setContentsMargins(20, 0, 20, 8);
    headLayout->addLayout(m_toolbar);
    auto* divider = new QFrame(head);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::divider)));
    headLayout->addWidget(divider);
    body()->addWidget(head);

    for (QWidget* page : {m_placeholderPage, m_emptyPage, m_listPage}) {
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        m_stack->addWidget(page);
    }
    m_emptyPage->setObjectName(QStringLiteral("emptyStatePage"));
    auto* emptyLayout = static_cast<QVBoxLayout*>(m_emptyPage->layout());
    emptyLayout->addStretch(1);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(m_emptyIcon);
    m_emptyText->setObjectName(QStringLiteral("emptyStateLabel"));
    m_emptyText->setTextFormat(Qt::PlainText);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    m_emptyText->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(Theme::css(Theme::grey600)));
    emptyLayout->addWidget(m_emptyText);
    emptyLayout->addStretch(1);
    setEmptyIcon(DialogIcons::icon(DialogIcons::Icon::Inbox, Theme::grey400, 64));
    body()->addWidget(m_stack, 1);
    // Keeps the card's rounded bottom corners clear of the list.
    body()->addSpacing(12);

    setFocusProxy(m_search);
    connect(m_search, &QLineEdit::textChanged, this, [this] { refilter(); });
}

QString PickerDialog::countLine(int count, const QString& singularNoun, const QString& pluralNoun)
{
    return QString::number(count) + (count == 1 ? singularNoun : pluralNoun)
        + (count == 1 ? QStringLiteral(" disponível") : QStringLiteral(" disponíveis"));
}

void PickerDialog::setCountNouns(const QString& singular, const QString& plural)
{
    m_singular = singular;
    m_plural = plural;
}

void PickerDialog::addToolbar(QWidget* widget) { m_toolbar->addWidget(widget); }

void PickerDialog::setPlaceholder(QWidget* placeholder) { m_placeholderPage->layout()->addWidget(placeholder); }

void PickerDialog::setList(QWidget* list)
{
    // Fusion's own bar drew a white block in a grey track, out of place in the card. The bar is opaque (the
    // list's white), so a new filter repaints it alone and not the screen behind the dialog under it.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(list)) {
        for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
            bar->setStyleSheet(Theme::scrollBarStyleSheet());
            OpaqueGround::keep(bar);
        }
    }
    // The list is opaque too, on the card's white. It may reach into the card's bottom corners, which the card
    // keeps drawing.
    OpaqueGround::keep(list);
    keepOffCorners(list);
    m_listPage->layout()->addWidget(list);
}

void PickerDialog::setEmptyIcon(const QIcon& icon) { m_emptyIcon->setPixmap(icon.pixmap(64, 64)); }

void PickerDialog::addCloseFooter()
{
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 16);
    footer->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("closeFooterButton"));
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(Theme::outlinedButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::medium,
                             QStringLiteral("8px 22px"))
        + Theme::rule(QStringLiteral("QPushButton:hover"), {.background = Theme::hoverTint}));
    connect(close, &QPushButton::clicked, this, [this] { closeCard(); });
    footer->addWidget(close);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::divider)));
    body()->addWidget(divider);
    body()->addLayout(footer);
}

void PickerDialog::showEvent(QShowEvent* event)
{
    BrandCard::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_search->setFocus(Qt::OtherFocusReason);
    startLoading();
}

void PickerDialog::finishLoading()
{
    m_loading = false;
    if (!m_singular.isEmpty() || !m_plural.isEmpty()) {
        subtitleLabel()->setText(countLine(fullCount(), m_singular, m_plural));
        subtitleLabel()->show();
    }
    // What was typed while the list was on its way applies to it.
    refilter();
}

void PickerDialog::refilter()
{
    if (m_loading)
        return;
    const QString typed = m_search->text();
    const int shown = applyFilter(folded(typed));
    if (shown > 0) {
        m_stack->setCurrentWidget(m_listPage);
    } else {
        m_emptyText->setText(emptyText(typed));
        m_stack->setCurrentWidget(m_emptyPage);
    }
}

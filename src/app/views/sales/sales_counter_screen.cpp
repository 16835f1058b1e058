/*
 * Builds the sales counter page and keeps it in step with a SalesCounterState, which holds the
 * sale. Control runs in a circle: a tap on a tile, row button or picker calls the state, the state
 * signals, and rebuildGrid, refreshCard, refreshTabsPill or the table's rebuild read the state
 * again and show it. The widgets therefore hold no sale data that could disagree with it. Dialogs
 * stay open on their own, so their callbacks hold the state through a QPointer. The state is
 * started on the first show, not on construction.
 */
#include "app/views/sales/sales_counter_screen.h"

#include "app/controllers/sales_controller.h"
#include "app/controllers/sales_counter.h"
#include "app/controllers/sales_counter_state.h"
#include "app/helpers/access_rights.h"
#include "app/helpers/item_rules.h"
#include "app/views/sales/catalogue_tile.h"
#include "app/views/sales/combo_details_dialog.h"
#include "app/views/sales/counter_selector.h"
#include "app/views/sales/courtesy_dialog.h"
#include "app/views/sales/discount_dialog.h"
#include "app/views/sales/operator_picker.h"
#include "app/views/sales/payment_dialog.h"
#include "app/views/sales/sale_rows_table.h"
#include "app/views/sales/search_tile.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/pickers/customer_picker.h"
#include "app/widgets/pickers/item_picker.h"
#include "app/widgets/pickers/professional_picker.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString counterAvatarAsset = QStringLiteral(":/assets/images/avatar-default.jpg");

// Only a text that differs is set: an equal one would still lay the card out again.
void counterSetText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

// The parent's font and palette: names and texts that only need to show as plain text.
const TextStyle::Style counterPlain {};
// The caption over each block of the sale card ("OPERADOR", "CLIENTE").
const TextStyle::Style counterCaption {
    .pixelSize = 11, .weight = QFont::Bold, .colour = Theme::grey600, .css = QStringLiteral("letter-spacing: 1px;")};
// The bar's " | " between two buttons.
const TextStyle::Style counterSeparator {.colour = Theme::grey500};

// The month of a birthdate text, 0 when it does not read as a date.
int counterBirthMonth(const Json& details)
{
    auto it = details.find("birthdate");
    if (it == details.end() || !it->is_string())
        return 0;
    const QString text = QString::fromStdString(it->get<std::string>()).trimmed();
    // The first ten characters are enough for a date with a time behind it: 1990-05-17T00:00:00 is
    // read as 1990-05-17 and gives 5. A text such as 17/05/1990 fails here and is read by the
    // second format.
    QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        date = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? date.month() : 0;
}

// Whole values lose their decimals and others keep two: 12.0 gives 12 and 12.5 gives 12.50. The
// bound of 9e15 keeps the cast to qint64 in range; a larger value is written with two decimals
// instead. Whatever is not a number, a quoted "15" included, gives 0.
QString counterNumberText(const Json& value)
{
    if (value.is_number_integer()) {
        const std::optional<qint64> whole = json::int64Of(value);
        return whole ? QString::number(*whole) : QStringLiteral("0");
    }
    if (value.is_number()) {
        const double number = value.get<double>();
        return number == std::trunc(number) && std::abs(number) < 9e15 ? QString::number(qint64(number))
                                                                       : QString::number(number, 'f', 2);
    }
    return QStringLiteral("0");
}

// Builds an alert card and returns it without showing it; the caller hands it to the Navigator. An
// empty title selects the other look: the title label is hidden, the icon grows from 28 to 64 and
// the message turns bold. The message and button are named after the card, so "stockAlert" also
// gives "stockAlertText" and "stockAlertButton".
DialogCard* counterAlert(const QString& title, const QString& text, const QString& button, AppIcons::Icon icon,
    const QColor& iconColor, const QString& name)
{
    auto* card = new DialogCard(title);
    card->setObjectName(name);
    if (title.isEmpty())
        card->titleLabel()->hide();
    auto* iconLabel = new QLabel(card);
    iconLabel->setPixmap(AppIcons::pixmap(icon, iconColor, title.isEmpty() ? 64 : 28));
    iconLabel->setAlignment(Qt::AlignCenter);
    card->body()->addWidget(iconLabel);
    QLabel* message = TextStyle::label(text, counterPlain, card, name + QStringLiteral("Text"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    if (title.isEmpty())
        message->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    card->body()->addWidget(message);
    QPushButton* ok = card->addButton(button, name + QStringLiteral("Button"));
    QObject::connect(ok, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
    return card;
}

// A frame that reports a tap.
class CounterTapFrame : public QFrame {
public:
    CounterTapFrame(std::function<void()> onTap, QWidget* parent)
        : QFrame(parent)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The position is relative to this frame, so a press that is dragged off and released
        // outside does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

QPushButton* counterBarButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; font-weight: bold; padding: 6px 4px; }"
                                         " QPushButton:hover { color: %2; }")
                              .arg(Theme::primary.name(), Theme::primaryBright.name()));
    return button;
}
} // namespace

// Replaces the whole set, defaults included. A member left empty makes its action do nothing,
// since openOperatorPicker, openCustomerPicker, runPayment and onRowPart test theirs before the
// call.
void SalesCounterScreen::setOpeners(Openers openers) { SalesCounterScreen::openers() = std::move(openers); }

SalesCounterScreen::Openers& SalesCounterScreen::openers()
{
    // The counter's own pickers and payment. Tests may replace any.
    static Openers held = [] {
        Openers defaults;
        defaults.operatorPicker = [](std::function<void(qint64, const QString&, const QString&)> onSelected) {
            OperatorPicker::show(std::move(onSelected));
        };
        defaults.customerPicker = [](std::function<void(std::optional<qint64>, std::optional<QString>)> onSelected) {
            // Fits the picker's plain name to the optional the opener passes on. The optional
            // always holds a value here, even when the name is empty or no id came with it.
            CustomerPicker::show([onSelected = std::move(onSelected)](
                                     std::optional<qint64> id, const QString& name) { onSelected(id, name); },
                true);
        };
        defaults.courtesy = [](SalesCounterState& state, int row) { CourtesyDialog::show(state, row); };
        defaults.payment = &PaymentDialog::open;
        return defaults;
    }();
    return held;
}

SalesCounterScreen::SalesCounterScreen(QWidget* parent)
    : QWidget(parent)
    , m_state(new SalesCounterState(this))
{
    setObjectName(QStringLiteral("section_SalesPage"));
    // The register's dialogs are left to the ones SalesCounter has installed.
    SalesCounterState::Presenter presenter;
    // The state shows its messages through these callbacks and so needs no widgets of its own.
    // None of the three captures the screen; each builds a fresh card and passes it to the
    // Navigator.
    presenter.showStockAlert = [] {
        Navigator::instance().showDialog(counterAlert(QString(), QStringLiteral("Quantidade insuficiente no estoque!"),
            QStringLiteral("OK"), AppIcons::Icon::Close, Theme::red700, QStringLiteral("stockAlert")));
    };
    presenter.showAlert = [](const QString& message) {
        Navigator::instance().showDialog(counterAlert(QStringLiteral("Atenção"), message, QStringLiteral("OK"),
            AppIcons::Icon::Warning, Theme::orange600, QStringLiteral("counterAlert")));
    };
    presenter.showUnavailable = [](const QStringList& names) {
        auto* card = new DialogCard(QStringLiteral("Itens indisponíveis"));
        card->setObjectName(QStringLiteral("unavailableItemsDialog"));
        QLabel* intro = TextStyle::label(
            QStringLiteral("Os itens abaixo estão sem estoque para finalizar a venda:"), counterPlain, card);
        intro->setWordWrap(true);
        card->body()->addWidget(intro);
        for (const QString& name : names) {
            auto* line = new QWidget(card);
            auto* row = new QHBoxLayout(line);
            row->setContentsMargins(0, 2, 0, 2);
            auto* icon = new QLabel(line);
            icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Error, Theme::red700, 18));
            QLabel* text = TextStyle::label(QString(), counterPlain, line, QStringLiteral("unavailableItemLabel"));
            // Measured with the label's own font, so it is made empty first and filled after. A
            // name wider than 360 pixels is cut with an ellipsis and stays readable in full in the
            // tool tip, escaped so that a "<" in it is not taken for markup.
            text->setText(text->fontMetrics().elidedText(name, Qt::ElideRight, 360));
            text->setToolTip(name.toHtmlEscaped());
            row->addWidget(icon);
            row->addWidget(text, 1);
            card->body()->addWidget(line);
        }
        QPushButton* close = card->addButton(QStringLiteral("Fechar"), QStringLiteral("unavailableItemsCloseButton"));
        connect(close, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
        Navigator::instance().showDialog(card);
    };
    m_state->setPresenter(std::move(presenter));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 0);
    outer->setSpacing(8);
    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    outer->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    m_grid = new CatalogueGrid(this);
    left->addWidget(m_grid);
    // The part travels as an int, and onRowPart turns it back into a Part.
    m_table = new SaleRowsTable(
        m_state, [this](SaleRowsDelegate::Part part, int row) { onRowPart(int(part), row); }, this);
    left->addWidget(m_table, 1);
    // Stretch 6 here against 3 for the right column gives the catalogue and rows two thirds of the
    // width.
    body->addLayout(left, 6);

    auto* right = new QVBoxLayout;
    right->setSpacing(10);
    right->addWidget(buildCard(), 1);
    auto* pay = new QPushButton(QStringLiteral("Realizar Pagamento"), this);
    pay->setObjectName(QStringLiteral("paymentButton"));
    pay->setCursor(Qt::PointingHandCursor);
    pay->setMinimumHeight(48);
    pay->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::field, {},
                           QStringLiteral("bold"), QStringLiteral("font-size: 16px;"))
        + Theme::rule(QStringLiteral("QPushButton:hover"), {.background = Theme::primaryBright}));
    connect(pay, &QPushButton::clicked, this, &SalesCounterScreen::openPayment);
    right->addWidget(pay);
    body->addLayout(right, 3);

    outer->addWidget(buildBottomBar());

    // The rows feed both the table and the totals, so both are refreshed. The changed signal below
    // touches just the card, which spares the table a comparison of all its rows.
    connect(m_state, &SalesCounterState::rowsChanged, this, [this] {
        m_table->rebuild();
        refreshCard();
    });
    // The rows' courtesy and discount follow the rights of whoever is signed in; an operator switch stores new ones.
    AccessRights::listen(m_table, [this] { m_table->rebuild(); });
    connect(m_state, &SalesCounterState::changed, this, &SalesCounterScreen::refreshCard);
    connect(m_state, &SalesCounterState::catalogueChanged, this, &SalesCounterScreen::rebuildGrid);
    connect(m_state, &SalesCounterState::openTabsChanged, this, &SalesCounterScreen::refreshTabsPill);
    // The signals tell of later changes only, so the first contents are put in by hand. The table
    // needs no call, having rebuilt itself in its constructor. refreshCard also fills the bottom
    // bar's pill, so both builders must have run by now.
    rebuildGrid();
    refreshCard();
}

SalesCounterScreen::~SalesCounterScreen() = default;

void SalesCounterScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event comes each time the page is shown again, but the state must be started once.
    // The flag is set before start, so a show event raised while starting would not start it
    // again.
    if (m_started)
        return;
    m_started = true;
    m_state->start();
    // A sale left on its way when the program last ended is told before a new one starts.
    spawn(SalesController::shared().checkPendingSale());
    refreshTabsPill();
}

// Creates the card's widgets once and stores those that change in members; the texts stay empty
// until refreshCard fills them. refreshCard uses these members without a null test, so this has to
// run before it and before the signals are connected.
QWidget* SalesCounterScreen::buildCard()
{
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("saleCard"));
    // The rule names the object, not just the class: QLabel is a QFrame too, and a plain QFrame
    // rule would give each label in the card the same border.
    card->setStyleSheet(Theme::card(QStringLiteral("QFrame#saleCard"), Qt::white, Theme::grey300, Theme::Radius::card));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);

    column->addWidget(TextStyle::label(QStringLiteral("OPERADOR"), counterCaption, card));
    m_operator = new CounterSelector(
        QStringLiteral("Selecionar operador"), QStringLiteral("operatorSelector"), [this] { openOperatorPicker(); },
        card);
    column->addWidget(m_operator);
    column->addSpacing(4);
    column->addWidget(TextStyle::label(QStringLiteral("PROFISSIONAL"), counterCaption, card));
    m_professional = new CounterSelector(
        QStringLiteral("Selecionar profissional"), QStringLiteral("professionalSelector"),
        [this] { openProfessionalPicker(); }, card);
    column->addWidget(m_professional);
    column->addSpacing(4);
    column->addWidget(TextStyle::label(QStringLiteral("CLIENTE"), counterCaption, card));

    m_customerBlock = new CounterTapFrame([this] { openCustomerPicker(); }, card);
    m_customerBlock->setObjectName(QStringLiteral("customerBlock"));
    // Transparent labels let the block's grey show through. The badge and the chips below still
    // get their colours, because a widget's own style sheet wins over one set on its parent.
    m_customerBlock->setStyleSheet(Theme::rule(QStringLiteral("QFrame#customerBlock"),
                                       {.background = Theme::grey100, .radius = Theme::Radius::medium})
        + QStringLiteral(" QLabel { background: transparent; }"));
    auto* block = new QVBoxLayout(m_customerBlock);
    block->setContentsMargins(10, 8, 10, 8);
    block->setSpacing(6);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    m_customerIcon = new QLabel(m_customerBlock);
    m_customerIcon->setFixedSize(34, 34);
    m_customerIcon->setAlignment(Qt::AlignCenter);
    m_customerName = TextStyle::label(QString(), counterPlain, m_customerBlock, QStringLiteral("customerNameLabel"));
    m_customerName->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    m_customerName->setWordWrap(true);
    m_cake = TextStyle::label(QStringLiteral("🎂"), counterPlain, m_customerBlock, QStringLiteral("birthdayCake"));
    nameRow->addWidget(m_customerIcon);
    nameRow->addWidget(m_customerName, 1);
    nameRow->addWidget(m_cake);
    block->addLayout(nameRow);
    m_birthdayBadge = TextStyle::label(
        QStringLiteral("Parabéns pelo seu aniversário "), {}, m_customerBlock, QStringLiteral("birthdayBadge"));
    m_birthdayBadge->setStyleSheet(
        Theme::chip(Theme::pink50, Theme::pink800, Theme::Radius::medium, QStringLiteral("3px 8px"))
        + QStringLiteral(" font-size: 12px;"));
    // Aligned left, the badge stays as wide as its text; without it the coloured chip would fill
    // the whole row.
    block->addWidget(m_birthdayBadge, 0, Qt::AlignLeft);
    // One container for both chips, so that refreshCard can show or hide them with a single call.
    m_chips = new QWidget(m_customerBlock);
    auto* chips = new QHBoxLayout(m_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    m_pointsChip = TextStyle::label(QString(), counterPlain, m_chips, QStringLiteral("pointsChip"));
    m_designChip = TextStyle::label(QString(), counterPlain, m_chips, QStringLiteral("designChip"));
    // Round ends: half the chip's height.
    const auto chipStyle = [](const QColor& background, const QColor& text) -> QString {
        return Theme::chip(background, text, 9, QStringLiteral("2px 8px")) + QStringLiteral(" font-size: 12px;");
    };
    m_pointsChip->setStyleSheet(chipStyle(Theme::green50, Theme::green800));
    m_designChip->setStyleSheet(chipStyle(Theme::deepPurple50, Theme::deepPurple600));
    chips->addWidget(m_pointsChip);
    chips->addWidget(m_designChip);
    chips->addStretch(1);
    block->addWidget(m_chips);
    column->addWidget(m_customerBlock);

    m_sourceBadge = new QFrame(card);
    m_sourceBadge->setObjectName(QStringLiteral("sourceTabBadge"));
    m_sourceBadge->setStyleSheet(Theme::rule(QStringLiteral("QFrame#sourceTabBadge"),
                                     {.background = Theme::amber50, .radius = Theme::Radius::medium})
        + QStringLiteral(" QLabel { background: transparent; }"));
    auto* badge = new QHBoxLayout(m_sourceBadge);
    badge->setContentsMargins(10, 4, 6, 4);
    auto* receipt = new QLabel(m_sourceBadge);
    receipt->setPixmap(AppIcons::pixmap(AppIcons::Icon::Receipt, Theme::sourceTabIcon, 18));
    m_sourceText = TextStyle::label(QString(), counterPlain, m_sourceBadge, QStringLiteral("sourceTabLabel"));
    m_sourceText->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(Theme::css(Theme::sourceTabText)));
    auto* remove = new QToolButton(m_sourceBadge);
    remove->setObjectName(QStringLiteral("removeSourceTabButton"));
    remove->setText(QStringLiteral("Remover"));
    remove->setIcon(AppIcons::icon(AppIcons::Icon::Close, Theme::red700, 16));
    remove->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; border: none; font-weight: bold; }").arg(Theme::red700.name()));
    // Only the state is told. The badge itself is hidden by refreshCard, once the state reports
    // closesSourceTab as false.
    connect(remove, &QToolButton::clicked, this, [this] { m_state->removeSourceTab(); });
    badge->addWidget(receipt);
    badge->addWidget(m_sourceText, 1);
    badge->addWidget(remove);
    column->addWidget(m_sourceBadge);

    column->addStretch(1);
    // Adds a caption and value line to the card and returns the value label, the part refreshCard
    // needs later. The value takes all the spare width and is aligned right, so amounts of
    // different lengths end on the same edge.
    auto totalRow = [&](const QString& caption, const QString& name, bool large) {
        auto* row = new QHBoxLayout;
        QLabel* label = TextStyle::label(caption, counterPlain, card);
        QLabel* value = TextStyle::label(QString(), counterPlain, card, name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (large) {
            label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px;"));
            value->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 20px;"));
        } else {
            label->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Theme::css(Theme::grey700)));
            value->setStyleSheet(QStringLiteral("font-size: 14px;"));
        }
        row->addWidget(label);
        row->addWidget(value, 1);
        column->addLayout(row);
        return value;
    };
    m_subtotal = totalRow(QStringLiteral("Subtotal"), QStringLiteral("subtotalValueLabel"), false);
    m_discount = totalRow(QStringLiteral("Desconto"), QStringLiteral("discountValueLabel"), false);
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::grey300)));
    column->addWidget(divider);
    m_total = totalRow(QStringLiteral("Total a pagar"), QStringLiteral("totalValueLabel"), true);
    return card;
}

QWidget* SalesCounterScreen::buildBottomBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("counterBottomBar"));
    bar->setStyleSheet(
        QStringLiteral("QFrame#counterBottomBar { border-top: 1px solid %1; }").arg(Theme::css(Theme::grey300)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(0);
    // Adds one button, with its separator in front; the first button passes false, so the bar does
    // not open with a " | ".
    auto add = [&](const QString& text, const QString& name, void (SalesCounterScreen::*slot)(), bool separator) {
        if (separator)
            row->addWidget(TextStyle::label(QStringLiteral(" | "), counterSeparator, bar));
        QPushButton* button = counterBarButton(text, name, bar);
        connect(button, &QPushButton::clicked, this, slot);
        row->addWidget(button);
    };
    add(QStringLiteral("ALTERAR OPERADOR"), QStringLiteral("changeOperatorButton"),
        &SalesCounterScreen::openOperatorPicker, false);
    add(QStringLiteral("ALTERAR PROFISSIONAL"), QStringLiteral("changeProfessionalButton"),
        &SalesCounterScreen::openProfessionalPicker, true);
    add(QStringLiteral("ALTERAR CLIENTE"), QStringLiteral("changeCustomerButton"),
        &SalesCounterScreen::openCustomerPicker, true);
    add(QStringLiteral("POSIÇÃO DO CAIXA"), QStringLiteral("cashierPositionButton"),
        &SalesCounterScreen::cashierPosition, true);
    // The separator, button and pill share one widget, so that a user without the tab right sees
    // none of them and no stray " | " is left at the end of the bar.
    m_tabsGroup = new QWidget(bar);
    m_tabsGroup->setObjectName(QStringLiteral("tabsGroup"));
    auto* tabs = new QHBoxLayout(m_tabsGroup);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(4);
    tabs->addWidget(TextStyle::label(QStringLiteral(" | "), counterSeparator, m_tabsGroup));
    QPushButton* tabsButton = counterBarButton(QStringLiteral("COMANDAS"), QStringLiteral("tabsButton"), m_tabsGroup);
    connect(tabsButton, &QPushButton::clicked, this, &SalesCounterScreen::openTabs);
    tabs->addWidget(tabsButton);
    m_tabsPill = TextStyle::label(QStringLiteral("0"), counterPlain, m_tabsGroup, QStringLiteral("openTabsPill"));
    m_tabsPill->setAlignment(Qt::AlignCenter);
    m_tabsPill->setMinimumWidth(22);
    m_tabsPill->setStyleSheet(Theme::chip(Theme::red700, Qt::white, Theme::Radius::field, QStringLiteral("1px 7px"))
        + QStringLiteral(" font-weight: bold; font-size: 12px;"));
    tabs->addWidget(m_tabsPill);
    row->addWidget(m_tabsGroup);
    row->addStretch(1);
    return bar;
}

void SalesCounterScreen::rebuildGrid()
{
    const std::vector<CatalogueItem>& items = m_state->cardProducts();
    // With no catalogue the grid is filled with placeholders, one more than tilesShown to stand
    // for the search tile as well. The real search tile is made only when there are items.
    if (items.empty()) {
        m_grid->showPlaceholders(SalesCounterState::tilesShown + 1);
        return;
    }
    std::vector<QWidget*> tiles;
    const size_t shown = std::min(items.size(), size_t(SalesCounterState::tilesShown));
    for (size_t i = 0; i < shown; ++i) {
        // A copy, not a reference: the tap callback below keeps it after this method has returned,
        // when the state may have replaced its list.
        const CatalogueItem item = items[i];
        const QString type = item.itemType.value_or(QString());
        // The first match wins, so an unreadable price hides the type and the stock. Combos and
        // services never show a count. For the rest a stock of 3.7 reads "Qtd. 3", and a missing
        // one counts as 0 and reads "Indisponível".
        QString label;
        if (ItemRules::priceUnreadable(item))
            label = ItemRules::unreadablePriceText;
        else if (type == QLatin1String("Combo"))
            label = QStringLiteral("Dísponivel");
        else if (type == QLatin1String("Service"))
            label = QString();
        else if (item.available.value_or(0.0) > 0.0)
            label = QStringLiteral("Qtd. ") + QString::number(qint64(std::trunc(*item.available)));
        else
            label = QStringLiteral("Indisponível");
        const QString photo = item.photoUrl && !item.photoUrl->isEmpty()
            ? *item.photoUrl
            : QStringLiteral("assets/images/default-image.jpg");
        QPointer<SalesCounterState> state(m_state);
        // The price is stored as text; a missing or unreadable one reaches the tile as 0.0, and a
        // price that ItemRules finds unreadable is told by the label instead.
        auto* card = new CatalogueTile(item.name.value_or(QString()), label, photo,
            Format::readPrice(item.amount.value_or(QString())).value_or(0.0), [state, item](int) {
                if (state)
                    state->tapItem(item);
            });
        card->setObjectName(QStringLiteral("cardItem_%1").arg(i));
        // Whether the tile looks unavailable is the state's decision and does not follow from the
        // label chosen above.
        card->setUnavailable(!SalesCounterState::tileAvailable(item));
        tiles.push_back(card);
    }
    // Added after the loop, so the search tile is always the last one, however few items there
    // are.
    tiles.push_back(new SearchTile([this] { openItemPicker(); }));
    m_grid->setTiles(std::move(tiles));
}

void SalesCounterScreen::refreshCard()
{
    // Called on every change of the rows: each part of the card is touched only when what it shows changed.
    m_operator->set(m_state->operatorName(), m_state->operatorPhoto());
    m_professional->set(m_state->professionalName(), m_state->professionalPhoto());

    const bool chosen = m_state->customerId().has_value();
    const Json& details = m_state->customerDetails();
    counterSetText(m_customerName, m_state->customerName().value_or(QStringLiteral("VENDA BALCÃO")));
    // Remembers which of the two icons is up, so that the picture is loaded and scaled again only
    // when the sale gains or loses its customer, not on each quantity change.
    if (m_shownChosen != chosen) {
        m_shownChosen = chosen;
        if (chosen)
            m_customerIcon->setPixmap(
                QPixmap(counterAvatarAsset).scaled(34, 34, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        else
            m_customerIcon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Computer, Theme::primary, 28));
    }
    // The whole month counts, not the day: a birthdate of 1990-05-17 shows the cake from the 1st
    // to the 31st of May. No customer or an unreadable date gives 0, which no month equals.
    const bool birthday = counterBirthMonth(details) == QDate::currentDate().month();
    m_cake->setVisible(birthday);
    m_birthdayBadge->setVisible(birthday);
    // The chips wait for the customer's details.
    m_chips->setVisible(chosen && details.is_object() && !details.empty());
    // isVisible would be false for as long as the page itself is not on screen, as in the
    // constructor's call. isVisibleTo asks just whether the chips are hidden within their block,
    // so the texts are filled in before the first show.
    if (m_chips->isVisibleTo(m_customerBlock)) {
        auto balance = details.find("balance");
        counterSetText(m_pointsChip,
            (balance != details.end() ? counterNumberText(*balance) : QStringLiteral("0")) + QStringLiteral(" pontos"));
        // The state's count, the one the courtesy is allowed by: a count no integer holds reads as none.
        const qint64 n = m_state->designCount();
        // Ten is the turning point: a count of 7 says that 3 are missing, and a count of 10 says
        // the courtesy is available with 10 gathered.
        counterSetText(m_designChip,
            n < 10 ? QStringLiteral("Faltam %1 designs para a cortesia  ").arg(10 - n)
                   : QStringLiteral("Design cortesia disponível (%1 acumulado) ").arg(n));
    }

    // The badge's visibility and its text are decided apart: the text is written whenever there is
    // a tab id, even if the badge stays hidden. The daily number is preferred, so tab 5120 with
    // daily number 14 reads "#14", and "#5120" when it has none.
    const std::optional<qint64> tab = m_state->tabId();
    m_sourceBadge->setVisible(m_state->closesSourceTab() && AccessRights::hasAccess(QStringLiteral("tab_permission")));
    if (tab) {
        const QString daily = m_state->dailyNumber().value_or(QString());
        counterSetText(
            m_sourceText, QStringLiteral("Comanda de origem: #") + (daily.isEmpty() ? QString::number(*tab) : daily));
    }

    counterSetText(m_subtotal, Format::moneyCents(m_state->totalPriceCents()));
    // Amounts are whole cents here, so the test against 0 is exact. The minus sign is part of the
    // text and is left out for no discount.
    const qint64 discount = m_state->discountCents();
    counterSetText(
        m_discount, discount > 0 ? QStringLiteral("- ") + Format::moneyCents(discount) : Format::moneyCents(discount));
    // Setting a style sheet makes Qt style the label anew, so it is done just when the discount
    // appears or disappears, not when its amount changes.
    if (m_shownDiscounted != (discount > 0)) {
        m_shownDiscounted = discount > 0;
        m_discount->setStyleSheet(discount > 0 ? QStringLiteral("color: %1; font-size: 14px;").arg(Theme::red700.name())
                                               : QStringLiteral("font-size: 14px;"));
    }
    counterSetText(m_total, Format::moneyCents(m_state->totalCents()));
    refreshTabsPill();
}

void SalesCounterScreen::refreshTabsPill()
{
    // The right is asked again on each refresh, so the group follows a change of user at the next
    // one. The count is written even while the group is hidden.
    m_tabsGroup->setVisible(m_state->hasAccess(QStringLiteral("tab_permission")));
    counterSetText(m_tabsPill, QString::number(m_state->openTabsToday()));
}

void SalesCounterScreen::openItemPicker()
{
    auto* picker = new ItemPicker;
    // Picked rows go in through SalesCounter, not through m_state, so neither callback holds this
    // screen or needs a guard. Both are set before the picker is shown.
    picker->setAddRow([](Json row) { SalesCounter::addRow(std::move(row)); });
    picker->setShowComboDetails([](const CatalogueItem& combo) { ComboDetailsDialog::show(combo); });
    Navigator::instance().showDialog(picker);
}

void SalesCounterScreen::openOperatorPicker()
{
    if (!openers().operatorPicker)
        return;
    // The state is a child of this screen and is deleted with it, while the picker lives in the
    // overlay and may answer later. The QPointer turns null in that case and the answer is
    // dropped; a plain pointer would dangle.
    QPointer<SalesCounterState> state(m_state);
    openers().operatorPicker([state](qint64 id, const QString& name, const QString& photo) {
        if (state)
            state->handleSelectedOperator(id, name, photo);
    });
}

void SalesCounterScreen::openProfessionalPicker()
{
    QPointer<SalesCounterState> state(m_state);
    Navigator::instance().showDialog(new ProfessionalPicker([state](
                                                                qint64 id, const QString& name, const QString& photo) {
        // The picker reports a missing photo as an empty text, while the state expects no value at
        // all.
        if (state)
            state->handleSelectedProfessional(id, name, photo.isEmpty() ? std::nullopt : std::optional<QString>(photo));
    }));
}

void SalesCounterScreen::openCustomerPicker()
{
    if (!openers().customerPicker)
        return;
    QPointer<SalesCounterState> state(m_state);
    openers().customerPicker([state](std::optional<qint64> id, std::optional<QString> name) {
        // The id is passed on as it came, empty included, so the state has to handle a choice
        // without an id.
        if (state)
            state->handleSelectedCustomer(id, std::move(name));
    });
}

void SalesCounterScreen::openPayment()
{
    // Tested before the pending flag, so the list of missing fields is shown on each press, even
    // while an earlier payment run still waits.
    const QString missing = m_state->missingFieldsMessage();
    if (!missing.isEmpty()) {
        auto* card = new DialogCard(QStringLiteral("Campos obrigatórios"));
        card->setObjectName(QStringLiteral("requiredFieldsDialog"));
        auto* icon = new QLabel(card);
        icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Warning, Theme::orange600, 36));
        icon->setAlignment(Qt::AlignCenter);
        card->body()->addWidget(icon);
        QLabel* text = TextStyle::label(missing, counterPlain, card, QStringLiteral("requiredFieldsText"));
        text->setWordWrap(true);
        card->body()->addWidget(text);
        QPushButton* ok = card->addButton(QStringLiteral("Entendido"), QStringLiteral("requiredFieldsButton"));
        connect(ok, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
        Navigator::instance().showDialog(card);
        return;
    }
    // One payment run at a time: a press while the register check is awaited does nothing.
    if (m_paymentPending)
        return;
    // A QCoro task runs at once up to its first wait, so runPayment has raised m_paymentPending
    // before this call returns, and a second click already finds it set.
    spawn(runPayment());
}

QCoro::Task<void> SalesCounterScreen::runPayment()
{
    // The screen may be deleted during the co_await below, and the coroutine would then go on with
    // a dead this. After the wait, nothing of the screen may be touched until gone() has been
    // asked.
    LifetimeGuard self {this};
    m_paymentPending = true;
    const bool checked = co_await m_state->ensureCashierCheck();
    if (self.gone())
        co_return;
    // Lowered on both outcomes, so a failed check leaves the button usable. It covers the register
    // check only, not the payment dialog opened below.
    self->m_paymentPending = false;
    if (!checked)
        co_return;
    // front() needs at least one entry, and this line is reached only after ensureCashierCheck has
    // returned true. A check without a cashier passes -1.
    if (openers().payment)
        openers().payment(*self->m_state, self->m_state->cashierCheck().front().cashier.value_or(-1));
}

void SalesCounterScreen::cashierPosition() { spawn(m_state->cashierPosition()); }

void SalesCounterScreen::openTabs() { SalesCounter::openTabsPanel(); }

// Receives what the delegate reports and sends it on: quantity and points go straight to the
// state, while removal, discount, courtesy and combo details open a dialog first. The table is not
// touched here; it follows when the state emits rowsChanged.
void SalesCounterScreen::onRowPart(int part, int row)
{
    using Part = SaleRowsDelegate::Part;
    // Asked again at the press, not taken from the buttons as they were drawn.
    if ((Part(part) == Part::DiscountAction || Part(part) == Part::Courtesy)
        && !m_state->hasAccess(QStringLiteral("discount_permission")))
        return;
    switch (Part(part)) {
    case Part::Minus:
        m_state->decreaseQuantity(row);
        break;
    case Part::Plus:
        m_state->increaseQuantity(row);
        break;
    case Part::Points:
        m_state->applyPoints(row);
        break;
    case Part::Remove:
        confirmRemoval(row);
        break;
    case Part::DiscountAction:
        openDiscount(row);
        break;
    case Part::Courtesy:
        if (openers().courtesy)
            openers().courtesy(*m_state, row);
        break;
    case Part::Combo:
        // Looked up anew, as the catalogue may have changed since the icon was drawn; without an
        // entry the tap does nothing.
        if (const CatalogueItem* combo = m_state->catalogueEntryFor(row))
            ComboDetailsDialog::show(*combo);
        break;
    default:
        break;
    }
}

void SalesCounterScreen::openDiscount(int row)
{
    if (row < 0 || size_t(row) >= m_state->rows().size())
        return;
    const SaleRow& r = m_state->rows()[size_t(row)];
    // The dialog's callback keeps the row's number and not r, because the reference would dangle
    // once the state changes its rows.
    QPointer<SalesCounterState> state(m_state);
    // Shared by two callbacks: the first stores each typed value, the second sends the last one
    // with the reason. It starts at the row's present discount, so a row with 5.0 confirmed
    // without typing keeps 5.0, and typing 7.5 sends 7.5.
    auto typed = std::make_shared<double>(r.discount);
    auto* dialog = new DiscountDialog([typed](double value) { *typed = value; }, [](double) {},
        [state, row, typed](const QString& reason) {
            if (state)
                state->setRowDiscount(row, *typed, reason);
        },
        r.discount, r.gross().reais(), r.discountReason);
    Navigator::instance().showDialog(dialog);
}

void SalesCounterScreen::confirmRemoval(int row)
{
    if (row < 0 || size_t(row) >= m_state->rows().size())
        return;
    // Copied before the dialog is built, so the question does not depend on the state's rows
    // staying as they are.
    const QString name = m_state->rows()[size_t(row)].name;
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"));
    cancel->setObjectName(QStringLiteral("removeItemCancelButton"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(Theme::quietButton(
        QStringLiteral("QPushButton"), Theme::fieldBorder, Theme::Radius::medium, QStringLiteral("8px 16px")));
    auto* remove = new QPushButton(AppIcons::icon(AppIcons::Icon::Bin, Qt::white, 18), QStringLiteral("Remover"));
    remove->setObjectName(QStringLiteral("removeItemConfirmButton"));
    remove->setCursor(Qt::PointingHandCursor);
    remove->setStyleSheet(Theme::filledButton(
        QStringLiteral("QPushButton"), Theme::red700, Theme::Radius::medium, QStringLiteral("8px 16px")));
    DialogCardSetup setup;
    setup.objectName = QStringLiteral("removeItemDialog");
    setup.background = Theme::white;
    setup.radius = 20;
    setup.fixedWidth = 380;
    // No margins at the sides, so that the coloured head runs from edge to edge. The question and
    // the button row bring their own 24 at each side, which leaves 332 of the 380 for the
    // question.
    setup.margins = QMargins(0, 0, 0, 20);
    setup.spacing = 0;
    setup.head = DialogCardSetup::Head {.colour = {},
        .icon = AppIcons::pixmap(AppIcons::Icon::Bin, Qt::white, 26),
        .closeIcon = AppIcons::icon(AppIcons::Icon::Close, Qt::white, 22),
        .closeName = QStringLiteral("cardCloseButton"),
        .brandGradient = true,
        .margins = QMargins(20, 16, 12, 16),
        .spacing = 12};
    setup.title
        = DialogCardSetup::Text(QStringLiteral("Remover item"))
              .named(QStringLiteral("cardTitleLabel"))
              .styled(Theme::rule({},
                  {.text = Qt::white, .weight = QStringLiteral("bold"), .more = QStringLiteral("font-size: 18px;")}))
              .unwrapped()
              .aligned({});
    setup.buttonRow = DialogCardSetup::ButtonRow::Trailing;
    setup.buttonMargins = QMargins(24, 0, 24, 0);
    // The buttons were made without a parent and are handed to the card here. Remove gets its
    // handler further down, once the card exists to be closed.
    setup.buttons = {{cancel, true}, {remove, false}};
    auto* card = new DialogCard(setup);
    card->closeButton()->setToolTip(QStringLiteral("Fechar"));
    card->closeButton()->setCursor(Qt::PointingHandCursor);
    // The row's name is bold inside the question, so the label is rich text with the name escaped.
    // The margins live on a layout: the card's style sheet would reset a label's own contents margins.
    auto* questionRoom = new QWidget(card);
    auto* questionLayout = new QVBoxLayout(questionRoom);
    questionLayout->setContentsMargins(24, 20, 24, 20);
    auto* question = new QLabel(questionRoom);
    question->setObjectName(QStringLiteral("removeItemQuestion"));
    question->setTextFormat(Qt::RichText);
    question->setWordWrap(true);
    // An item without a name is asked about as "este item", since an empty bold part would leave a
    // gap in the sentence. A name such as "A <b>" is shown letter for letter.
    question->setText(QStringLiteral("Deseja remover <b>%1</b> da lista de itens?")
                          .arg(name.isEmpty() ? QStringLiteral("este item") : name.toHtmlEscaped()));
    questionLayout->addWidget(question);
    card->body()->addWidget(questionRoom);
    QPointer<SalesCounterState> state(m_state);
    // The row goes first and the card closes after, whether or not the state is still there. With
    // the card as context the connection ends with it, so the captured card pointer is never used
    // after its deletion.
    connect(remove, &QPushButton::clicked, card, [card, state, row] {
        if (state)
            state->destroyRow(row);
        OverlayLayer::closeContaining(card);
    });
    Navigator::instance().showDialog(card);
}

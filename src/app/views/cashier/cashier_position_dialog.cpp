/*
 * Shows the register's figures, from the opening amount through payments and adjustments to the
 * closing value, with buttons to the entries, the sales and the closing. It draws from two sets of
 * data: m_positionCheck supplies the figures, m_cashierSale the cashier id and the sales. Of each
 * vector only the first element is read, and either may be empty. When the entries or sales dialog
 * closes, reloadAfter() has reload() fetch both again, swap them in and call rebuild(), which also
 * reads the access rights anew.
 */
#include "app/views/cashier/cashier_position_dialog.h"

#include "app/helpers/access_rights.h"
#include "app/views/cashier/cashier_entries_dialog.h"
#include "app/views/cashier/cashier_entry_fields.h"
#include "app/views/cashier/cashier_sales_dialog.h"
#include "app/views/cashier/close_cashier_dialog.h"
#include "app/views/cashier/opening_amount_dialog.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Also the base from which fillFooter() works out how many buttons fit on a line, so a change here
// moves the line breaks.
constexpr int positionMaxWidth = 580;
// Both the gap the layout draws and the gap the line-break arithmetic counts; the two have to be
// the same for the sum to hold.
constexpr int footerSpacing = 10;
constexpr int positionMaxHeight = 700;

// A missing amount is shown as zero, so on screen it cannot be told from a real zero.
QString positionMoney(std::optional<double> amount) { return Format::money(amount.value_or(0.0)); }

// A white box with a grey border, an icon and a small grey title over a divider and its rows.
QFrame* positionCard(
    AppIcons::Icon icon, const QString& title, const QString& objectName, QWidget* parent, QVBoxLayout** rows)
{
    // The rows argument must not be null: it receives the inner layout, which the caller fills
    // with its own lines after the call.
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setAttribute(Qt::WA_StyledBackground);
    // Tied to the object name, so the border stays on the card and does not repeat on the labels
    // inside, which are QFrames too.
    card->setStyleSheet(
        Theme::card(QStringLiteral("QFrame#") + objectName, Qt::white, Theme::border, Theme::Radius::field));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(6);
    auto* heading = new QHBoxLayout;
    auto* iconLabel = new QLabel(card);
    iconLabel->setPixmap(AppIcons::pixmap(icon, Theme::textMuted, 18));
    heading->addWidget(iconLabel);
    heading->addWidget(
        TextStyle::label(title,
            {.css = QStringLiteral("color: %1; font-size: 12px; font-weight: bold;").arg(Theme::css(Theme::textMuted))},
            card),
        1);
    layout->addLayout(heading);
    layout->addWidget(CashierEntryFields::divider(card));
    *rows = new QVBoxLayout;
    (*rows)->setSpacing(6);
    layout->addLayout(*rows);
    return card;
}

// The opening row: the whole box answers a click.
class PositionClickableRow : public QFrame {
public:
    // The action is called straight from the mouse and key handlers, without a signal, and is
    // expected to be set.
    PositionClickableRow(std::function<void()> action, QWidget* parent)
        : QFrame(parent)
        , m_action(std::move(action))
    {
        setCursor(Qt::PointingHandCursor);
        // Lets the row take the focus by Tab or click; without it keyPressEvent() would not be
        // reached.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Counts on release, inside the box: a press that is dragged off the row and let go
        // elsewhere does nothing, as with an ordinary button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_action();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return, the keypad's Enter and Space act like a click. Other keys go on to the base
        // class, which leaves them for the parent to handle.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            m_action();
        else
            QFrame::keyPressEvent(event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

// The figures come in ready, so the content is drawn at once and no request is made here.
CashierPositionDialog::CashierPositionDialog(
    std::vector<CashierPosition> positionCheck, std::vector<CashierCheck> cashierSale, QWidget* parent)
    : CashierDialogFrame(AppIcons::Icon::Cashier, QStringLiteral("Posição do Caixa"), positionMaxWidth, parent)
    , m_positionCheck(std::move(positionCheck))
    , m_cashierSale(std::move(cashierSale))
{
    setObjectName(QStringLiteral("positionModal"));
    setFixedWidth(positionMaxWidth);
    // A ceiling and not a fixed height: a short content makes a short card, and a longer one
    // scrolls inside it.
    setMaximumHeight(positionMaxHeight);
    body()->setContentsMargins(0, 0, 0, 0);
    connect(closeButton(), &QToolButton::clicked, this, &CashierDialogFrame::closeDialog);
    rebuild();
}

OverlayLayer* CashierPositionDialog::show(
    std::vector<CashierPosition> positionCheck, std::vector<CashierCheck> cashierSale)
{
    return Navigator::instance().showDialog(
        new CashierPositionDialog(std::move(positionCheck), std::move(cashierSale)));
}

void CashierPositionDialog::rebuild()
{
    // Rebuilt whole: the figures and the rights are read afresh.
    while (QLayoutItem* item = body()->takeAt(0)) {
        // The deletion waits for the event loop, so a widget whose handler is still running is not
        // destroyed under it. The layout item belongs to this code once taken and is deleted
        // directly.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The footer is emptied too, because fillFooter() adds its whole block of buttons again and
    // the rights behind them may have changed.
    while (QLayoutItem* item = footer()->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // Starts without a parent and is handed to the scroll area once its sections are in place.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("positionContent"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(20, 16, 20, 8);
    column->setSpacing(12);
    column->addWidget(buildOpeningRow(m_content));
    column->addWidget(buildPaymentsSection(m_content));
    column->addWidget(buildAdjustmentsSection(m_content));
    column->addWidget(buildTotalsSection(m_content));
    auto* scroll = new FittedScrollArea(m_content, positionMaxWidth, this);
    scroll->setObjectName(QStringLiteral("positionScrollArea"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The stretch gives the scroll area all the height of the body, whose only widget it is.
    body()->addWidget(scroll, 1);
    fillFooter();
}

// The row reacts to a click with or without the right to edit; the decision falls in
// editOpeningAmount(), which explains a refusal instead of leaving the click without an answer.
QWidget* CashierPositionDialog::buildOpeningRow(QWidget* parent)
{
    // Decides about the pencil alone, the hint that the amount can be changed.
    const bool mayEdit = AccessRights::hasAccess(QStringLiteral("change_start_amount_permission"));
    auto* row = new PositionClickableRow([this] { editOpeningAmount(); }, parent);
    row->setObjectName(QStringLiteral("openingAmountRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(Theme::rule(
        QStringLiteral("QFrame#openingAmountRow"), {.background = Theme::primaryTint, .radius = Theme::Radius::field}));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 12, 14, 12);
    auto* icon = new QLabel(row);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::LockOpen, Theme::primary, 20));
    layout->addWidget(icon);
    layout->addWidget(
        TextStyle::label(QStringLiteral("Valor de Abertura"),
            {.css = QStringLiteral("color: %1; font-weight: bold;").arg(Theme::css(Theme::primary))}, row),
        1);
    // Without a position there is no start amount, and the row shows zero instead of being left
    // out.
    const std::optional<double> start = m_positionCheck.empty() ? std::nullopt : m_positionCheck.front().startAmount;
    QLabel* amount = TextStyle::label(positionMoney(start),
        {.css = QStringLiteral("color: %1; font-weight: bold; font-size: 16px;").arg(Theme::css(Theme::primary))}, row);
    amount->setObjectName(QStringLiteral("openingAmountLabel"));
    layout->addWidget(amount);
    if (mayEdit) {
        auto* pencil = new QLabel(row);
        pencil->setObjectName(QStringLiteral("openingAmountPencil"));
        pencil->setPixmap(AppIcons::pixmap(AppIcons::Icon::Pencil, Theme::primary, 18));
        layout->addWidget(pencil);
    }
    return row;
}

// Payments arrive as raw JSON, so each one is checked before it is read. One that is not an object
// still gets its row, with an empty name and a zero amount.
QWidget* CashierPositionDialog::buildPaymentsSection(QWidget* parent)
{
    QVBoxLayout* rows = nullptr;
    QFrame* card = positionCard(
        AppIcons::Icon::Money, QStringLiteral("Formas de Pagamento"), QStringLiteral("paymentsCard"), parent, &rows);
    // No position gives an empty list, and the card then shows just its heading and divider.
    const std::vector<Json> payments = m_positionCheck.empty() ? std::vector<Json>() : m_positionCheck.front().payments;
    for (size_t i = 0; i < payments.size(); ++i) {
        const Json& payment = payments[i];
        const auto name = payment.is_object() ? json::optAnyText(payment, "payment_method") : std::nullopt;
        std::optional<double> total;
        // The total is accepted as a JSON number or as text that parseDecimal() reads. With a
        // missing key or another type it stays unset, and positionMoney() shows zero.
        if (payment.is_object()) {
            auto it = payment.find("total");
            if (it != payment.end() && it->is_number())
                total = it->get<double>();
            else if (it != payment.end() && it->is_string())
                total = json::parseDecimal(QString::fromStdString(it->get<std::string>()));
        }
        // Goes between rows only: three payments get two dividers.
        if (i > 0)
            rows->addWidget(CashierEntryFields::divider(card));
        auto* row = new QHBoxLayout;
        QLabel* nameLabel = TextStyle::label(name.value_or(QString()), {}, card);
        nameLabel->setObjectName(QStringLiteral("paymentNameLabel"));
        row->addWidget(nameLabel, 1);
        QLabel* amount = TextStyle::label(positionMoney(total), {.css = QStringLiteral("font-weight: bold;")}, card);
        amount->setObjectName(QStringLiteral("paymentAmountLabel"));
        row->addWidget(amount);
        rows->addLayout(row);
    }
    return card;
}

// Draws the same three lines every time, whether or not there are amounts, from one small table,
// so a further adjustment needs only another line in it.
QWidget* CashierPositionDialog::buildAdjustmentsSection(QWidget* parent)
{
    QVBoxLayout* rows = nullptr;
    QFrame* card
        = positionCard(AppIcons::Icon::Tune, QStringLiteral("Ajustes"), QStringLiteral("adjustsCard"), parent, &rows);
    // A default position takes the place of a missing one, so the code below needs no case for an
    // empty vector.
    const CashierPosition position = m_positionCheck.empty() ? CashierPosition() : m_positionCheck.front();
    // The label is the UTF-8 text on screen, while the name builds the object name, "pickups"
    // giving "pickupsAmountLabel". The in flag sets colour, arrow and sign together, so they
    // cannot contradict each other.
    struct Adjust {
        const char* label;
        const char* name;
        std::optional<double> amount;
        bool in;
    };
    const Adjust adjusts[] = {
        {"Despesas", "outgoing", position.outgoing, false},
        {"Sangrias", "pickups", position.pickups, false},
        {"Complementos", "complements", position.complements, true},
    };
    bool first = true;
    for (const Adjust& adjust : adjusts) {
        if (!first)
            rows->addWidget(CashierEntryFields::divider(card));
        first = false;
        const QColor colour = adjust.in ? Theme::success : Theme::formError;
        const QString style = QStringLiteral("color: %1;").arg(colour.name());
        auto* row = new QHBoxLayout;
        auto* arrow = new QLabel(card);
        arrow->setPixmap(AppIcons::pixmap(adjust.in ? AppIcons::Icon::ArrowUp : AppIcons::Icon::ArrowDown, colour, 16));
        row->addWidget(arrow);
        row->addWidget(TextStyle::label(QString::fromUtf8(adjust.label), {.css = style}, card), 1);
        // The sign is put in front of the amount as it came: pickups of 50 read as a minus
        // followed by the money text for 50.
        QLabel* amount
            = TextStyle::label((adjust.in ? QStringLiteral("+ ") : QStringLiteral("- ")) + positionMoney(adjust.amount),
                {.css = style + QStringLiteral(" font-weight: bold;")}, card);
        amount->setObjectName(QString::fromLatin1(adjust.name) + QStringLiteral("AmountLabel"));
        row->addWidget(amount);
        rows->addLayout(row);
    }
    return card;
}

// Both figures are shown as received. They are not added up from the rows above, so a changed row
// does not move them until reload() brings a new position.
QWidget* CashierPositionDialog::buildTotalsSection(QWidget* parent)
{
    const CashierPosition position = m_positionCheck.empty() ? CashierPosition() : m_positionCheck.front();
    auto* totals = new QWidget(parent);
    auto* layout = new QVBoxLayout(totals);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* sales = new QHBoxLayout;
    // The same 14 at the sides as inside the closing box, so the labels and amounts of both lines
    // stand in the same columns.
    sales->setContentsMargins(14, 0, 14, 0);
    sales->addWidget(
        TextStyle::label(QStringLiteral("Total de Vendas"), {.css = QStringLiteral("font-weight: bold;")}, totals), 1);
    QLabel* salesAmount
        = TextStyle::label(positionMoney(position.total), {.css = QStringLiteral("font-weight: bold;")}, totals);
    salesAmount->setObjectName(QStringLiteral("salesTotalLabel"));
    sales->addWidget(salesAmount);
    layout->addLayout(sales);

    auto* closing = new QFrame(totals);
    closing->setObjectName(QStringLiteral("closingBox"));
    closing->setAttribute(Qt::WA_StyledBackground);
    // The selector keeps the blue background on the box itself and off the labels in it.
    closing->setStyleSheet(Theme::rule(
        QStringLiteral("QFrame#closingBox"), {.background = Theme::primary, .radius = Theme::Radius::field}));
    auto* closingRow = new QHBoxLayout(closing);
    closingRow->setContentsMargins(14, 12, 14, 12);
    closingRow->addWidget(TextStyle::label(QStringLiteral("Valor de Fechamento"),
                              {.css = Theme::rule({}, {.text = Qt::white, .weight = QStringLiteral("bold")})}, closing),
        1);
    QLabel* closingAmount = TextStyle::label(positionMoney(position.closing),
        {.css = Theme::rule(
             {}, {.text = Qt::white, .weight = QStringLiteral("bold"), .more = QStringLiteral("font-size: 20px;")})},
        closing);
    closingAmount->setObjectName(QStringLiteral("closingAmountLabel"));
    closingRow->addWidget(closingAmount);
    layout->addWidget(closing);
    return totals;
}

// First collects the buttons the rights allow, in the order they are shown, then breaks them into
// lines by their widths. The close button needs no right and is always there.
void CashierPositionDialog::fillFooter()
{
    std::vector<QPushButton*> buttons;
    QPushButton* close = CashierDialogLook::filledButton(
        QStringLiteral("Fechar"), QStringLiteral("positionCloseButton"), Theme::grey500, this, AppIcons::Icon::Close);
    connect(close, &QPushButton::clicked, this, &CashierDialogFrame::closeDialog);
    buttons.push_back(close);
    // A button without its right is not created at all, so it takes no room in the line count
    // below.
    if (AccessRights::hasAccess(QStringLiteral("entries"))) {
        QPushButton* entries = CashierDialogLook::filledButton(QStringLiteral("Lançamentos"),
            QStringLiteral("positionEntriesButton"), Theme::primary, this, AppIcons::Icon::Receipt);
        connect(entries, &QPushButton::clicked, this, [this] {
            // Read at the click and not when the button is made, so it is the id from the latest
            // data.
            const std::optional<qint64> cashierId
                = m_cashierSale.empty() ? std::nullopt : m_cashierSale.front().cashier;
            // A missing id goes on as -1, which isCashierId() rejects since it accepts only ids
            // above 0. The dialog is shown first, and its layer is what the coroutine waits on.
            spawn(reloadAfter(CashierEntriesDialog::show(cashierId.value_or(-1))));
        });
        buttons.push_back(entries);
    }
    if (AccessRights::hasAccess(QStringLiteral("sales"))) {
        QPushButton* sales = CashierDialogLook::filledButton(QStringLiteral("Vendas"),
            QStringLiteral("positionSalesButton"), Theme::primary, this, AppIcons::Icon::Cart);
        // A sale canceled there changes the figures here: refreshed when it closes, as after the entries.
        connect(sales, &QPushButton::clicked, this, [this] {
            // Built from the raw JSON at each click and moved into the dialog, so the two dialogs
            // share no list. Without a check the sales dialog opens on an empty one.
            std::vector<Sale> list;
            if (!m_cashierSale.empty()) {
                for (const Json& sale : m_cashierSale.front().sales)
                    list.push_back(Sale::fromJson(sale));
            }
            spawn(reloadAfter(CashierSalesDialog::show(std::move(list))));
        });
        buttons.push_back(sales);
    }
    if (AccessRights::hasAccess(QStringLiteral("cashiers"))) {
        QPushButton* closeCash = CashierDialogLook::filledButton(QStringLiteral("Fechar Caixa"),
            QStringLiteral("positionCloseCashButton"), Theme::success, this, AppIcons::Icon::Lock);
        connect(closeCash, &QPushButton::clicked, this, [] { CloseCashierDialog::show(); });
        buttons.push_back(closeCash);
    }

    // Right-aligned, 10 apart, on as many lines as they need: squeezed onto one, a label was cut short.
    auto* lines = new QWidget(this);
    lines->setObjectName(QStringLiteral("positionFooterButtons"));
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The width comes from the constant, because the first call runs in the constructor, before
    // the footer has been laid out. Side margins of 20 each would leave 580 - 40 = 540.
    const QMargins margins = footer()->contentsMargins();
    const int room = positionMaxWidth - margins.left() - margins.right();
    QHBoxLayout* line = nullptr;
    int used = 0;
    for (QPushButton* button : buttons) {
        // Holds each button at its size hint, the width counted below; a button free to shrink
        // could be cut short after all.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        const int width = button->sizeHint().width();
        // With 540 of room and widths 110, 150, 120 and 150, the first three use 110, 270 and 400;
        // the fourth would need 400 + 10 + 150 = 560, so it opens a second line. The test for a
        // null line opens the first one, and a button wider than the room gets a line to itself.
        if (!line || used + footerSpacing + width > room) {
            line = new QHBoxLayout;
            line->setSpacing(footerSpacing);
            // Stands before the buttons and takes the spare width, which pushes them to the right.
            line->addStretch(1);
            column->addLayout(line);
            used = width;
        } else {
            used += footerSpacing + width;
        }
        line->addWidget(button);
    }
    footer()->addWidget(lines, 1);
}

// Asks for the right again at the click, since the row answers everyone and the right may have
// changed since it was drawn.
void CashierPositionDialog::editOpeningAmount()
{
    if (!AccessRights::hasAccess(QStringLiteral("change_start_amount_permission"))) {
        SnackbarStyle style;
        style.color = Theme::formError;
        style.textColor = Qt::white;
        Navigator::instance().showSnackbar(QStringLiteral("Acesso Negado"),
            QStringLiteral("Você não tem permissão para editar o valor de abertura."), style);
        return;
    }
    // Without a position, an amount or an id, the dialog is opened with zero for what is missing.
    const CashierPosition position = m_positionCheck.empty() ? CashierPosition() : m_positionCheck.front();
    OpeningAmountDialog::show(position.startAmount.value_or(0.0), position.id.value_or(0));
}

// Reloads whatever the layer returned, unlike the entries dialog after a posting: several changes
// may have been made in there before it was closed in any way.
QCoro::Task<void> CashierPositionDialog::reloadAfter(OverlayLayer* layer)
{
    // The layer can stay open for long, and this dialog may be deleted before it closes.
    LifetimeGuard self {this};
    co_await Navigator::closedResult(layer);
    if (self.gone())
        co_return;
    co_await reload();
}

// Both replies go into locals first and replace the members together, so a failure of the second
// request does not leave new figures beside an old check. reloaded() is emitted only when both
// came and the content was redrawn.
QCoro::Task<void> CashierPositionDialog::reload()
{
    LifetimeGuard self {this};
    const std::optional<qint64> cashierId = m_cashierSale.empty() ? std::nullopt : m_cashierSale.front().cashier;
    // Without a cashier id there is nothing to ask for: the screen stays as it is and no signal is
    // sent.
    if (!cashierId)
        co_return;
    std::vector<CashierPosition> position;
    std::vector<CashierCheck> check;
    try {
        position = co_await ApiService::getCashierPosition(*cashierId);
        // Asked between the two requests as well, so a dialog closed during the first does not
        // start the second.
        if (self.gone())
            co_return;
        check = co_await ApiService::checkCashier();
    } catch (...) {
        Log::caught("Atualização da posição do caixa");
        co_return; // the old figures stay
    }
    // Needed after the second wait too, before the members are touched. No wait follows it, so one
    // test covers the lines down to rebuild().
    if (self.gone())
        co_return;
    m_positionCheck = std::move(position);
    m_cashierSale = std::move(check);
    rebuild();
    Q_EMIT reloaded();
}

/*
 * Collects the payments of one sale and posts it. open() gathers the counter's rows, totals and
 * ids into a Charge; a method card then adds a payment through handlePayment() and onSubmitted(),
 * and removePayment() takes one away. Both keep m_payments, m_names, m_remaining and m_change in
 * step and rebuild the view from them. finalize() posts the sale once at most one cent remains,
 * with m_finalizing locking the dialog meanwhile. voidSale() ends the dialog when the counter's
 * sale is emptied or posted elsewhere.
 */
#include "app/views/sales/payment_dialog.h"

#include "app/controllers/sales_controller.h"
#include "app/controllers/sales_counter.h"
#include "app/controllers/sales_counter_state.h"
#include "app/views/sales/credit_card_dialog.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/money_input_formatter.h"
#include "platform/async.h"
#include "platform/cents.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int paymentMaxWidth = 980;
constexpr int paymentRightWidth = 320;
// Turns an index into a place in the grid: method 7 stands in row 7 / 3 = 2, column 7 % 3 = 1,
// both counted from 0.
constexpr int paymentCardColumns = 3;

// Looks for a part of the name, whatever its case, and the first match wins, so the order matters:
// "Vale Crédito" gets the credit card because that test comes before the one for "vale". A name
// without a match gets the wallet.
AppIcons::Icon paymentIcon(const QString& name)
{
    const QString lower = name.toLower();
    if (lower.contains(QStringLiteral("dinheiro")))
        return AppIcons::Icon::Money;
    if (lower.contains(QStringLiteral("crédito")) || lower.contains(QStringLiteral("credito")))
        return AppIcons::Icon::CreditCard;
    if (lower.contains(QStringLiteral("débito")) || lower.contains(QStringLiteral("debito")))
        return AppIcons::Icon::CreditCardOutline;
    if (lower.contains(QStringLiteral("pix")))
        return AppIcons::Icon::QrCode;
    if (lower.contains(QStringLiteral("boleto")))
        return AppIcons::Icon::Receipt;
    if (lower.contains(QStringLiteral("vale")))
        return AppIcons::Icon::GiftCard;
    if (lower.contains(QStringLiteral("cheque")))
        return AppIcons::Icon::Description;
    return AppIcons::Icon::Wallet;
}

// The dialogs alive, so that a counter opens one at a time.
std::vector<PaymentDialog*>& paymentDialogs()
{
    // Holds plain pointers and owns none of them. The constructor adds each dialog and the
    // destructor removes it, so the list has no dangling entry.
    static std::vector<PaymentDialog*> dialogs;
    return dialogs;
}

void paymentClear(QLayout* layout)
{
    // takeAt() hands the item over, so it has to be deleted here. Deleting an item does not delete
    // its widget, which is why the widget is dealt with separately.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the tree at once, so nothing finds the old one; deleted later, as it may be the sender.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            // A nested layout is itself the item. It is emptied first, as the delete below
            // destroys the layout but would leave its widgets on screen.
            paymentClear(inner);
        }
        delete item;
    }
}
} // namespace

PaymentDialog::PaymentDialog(Charge sale, std::function<void()> onFinished, QWidget* parent)
    : BrandCard(AppIcons::icon(AppIcons::Icon::Money, Qt::white, 26), QStringLiteral("Efetuar Pagamento"), parent)
    , m_sale(std::move(sale))
    , m_onFinished(std::move(onFinished))
    , m_value(new QLineEdit(this))
    , m_cardsBox(new QWidget(this))
    , m_cards(new QGridLayout(m_cardsBox))
    , m_paymentsTitle(nullptr)
    , m_paymentsList(new QVBoxLayout)
    , m_summary(new QVBoxLayout)
    , m_cancel(nullptr)
    , m_finalize(new QPushButton(QStringLiteral("Finalizar Venda"), this))
{
    setObjectName(QStringLiteral("salesModal"));
    paymentDialogs().push_back(this);
    // Its counter's sale reset (emptied) or posted by another way, or the counter gone: this dialog's rows are no
    // longer a sale to post.
    if (auto* counter = qobject_cast<SalesCounterState*>(m_sale.counter.data())) {
        // Lets finalize() tell a counter that has been destroyed since from a charge that never
        // had one.
        m_hadCounter = true;
        connect(counter, &SalesCounterState::rowsChanged, this, [this, counter] {
            // Other changes to the rows are ignored: the dialog posts the rows it was opened with.
            if (counter->rows().empty())
                voidSale();
        });
        // Gone with its screen: whatever took the screen away takes the dialog too.
        connect(counter, &QObject::destroyed, this, [this] { m_void = true; });
        // The shared controller signals for every counter, so the handler asks about its own.
        connect(&SalesController::shared(), &SalesController::changed, this, [this] {
            if (SalesController::shared().isPosted(m_sale.counter.data()))
                voidSale();
        });
    }
    // The counter's totals, as the operator saw them; a charge that brings none is summed by the same rule.
    if (m_sale.rows.is_array()) {
        for (const Json& row : m_sale.rows)
            m_rows.push_back(SaleRow::fromJson(row));
    }
    // Comes after the rows are read, because the fallback sums m_rows. From here on the totals are
    // present, and the lines below may read them without a test.
    if (!m_sale.totals)
        m_sale.totals = SaleTotals::of(m_rows);
    m_subtotal = m_sale.totals->subtotal;
    m_discount = m_sale.totals->discount;
    m_totalFix = m_sale.totals->total;
    // Nothing is paid yet. From now on m_totalFix stays as it is and m_remaining moves, so their
    // difference is always what has been applied.
    m_remaining = m_totalFix;

    auto* panels = new QHBoxLayout;
    panels->setContentsMargins(20, 16, 20, 8);
    panels->setSpacing(20);

    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    left->addWidget(TextStyle::label(
        QStringLiteral("Valor a aplicar"), {.pixelSize = 13, .weight = QFont::Bold, .colour = Theme::grey700}, this));
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(TextStyle::label(
        QStringLiteral("R$"), {.pixelSize = 22, .weight = QFont::Bold, .colour = Theme::grey700}, this));
    m_value->setObjectName(QStringLiteral("paymentValueEdit"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setInputMethodHints(Qt::ImhDigitsOnly);
    QFont valueFont = m_value->font();
    valueFont.setPixelSize(26);
    valueFont.setBold(true);
    m_value->setFont(valueFont);
    // The whole amount is offered, so one press on a card can pay the sale in full. The text is
    // set before textChanged is connected further down; otherwise the cards would be rebuilt
    // before their scroll area exists.
    m_value->setText(m_remaining.field());
    m_value->installEventFilter(this);
    MoneyInputFormatter::attach(m_value);
    valueRow->addWidget(m_value, 1);
    left->addLayout(valueRow);
    left->addSpacing(8);
    left->addWidget(TextStyle::label(QStringLiteral("Forma de pagamento"),
        {.pixelSize = 13, .weight = QFont::Bold, .colour = Theme::grey700}, this));
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(10);
    auto* cardsScroll = new QScrollArea(this);
    m_cardsScroll = cardsScroll;
    cardsScroll->setObjectName(QStringLiteral("paymentMethodsScroll"));
    cardsScroll->setFrameShape(QFrame::NoFrame);
    cardsScroll->setWidgetResizable(true);
    cardsScroll->setWidget(m_cardsBox);
    cardsScroll->setStyleSheet(
        Theme::rule(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"), {.background = Qt::white}));
    left->addWidget(cardsScroll, 1);
    // Cards exist only for the rows near the visible part, so scrolling has to make the next ones.
    connect(cardsScroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followCardScroll(); });
    // A taller viewport shows more rows without moving the scroll bar, so its resizing is watched
    // as well.
    cardsScroll->viewport()->installEventFilter(this);
    panels->addLayout(left, 1);

    auto* right = new QFrame(this);
    right->setObjectName(QStringLiteral("paymentRightPanel"));
    right->setFixedWidth(paymentRightWidth);
    right->setStyleSheet(Theme::rule(
        QStringLiteral("#paymentRightPanel"), {.background = Theme::rowSelected, .radius = Theme::Radius::card}));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(14, 14, 14, 14);
    m_paymentsTitle
        = TextStyle::label(QString(), {.pixelSize = 14, .weight = QFont::Bold, .colour = Theme::grey800}, right);
    m_paymentsTitle->setObjectName(QStringLiteral("paymentsTitle"));
    rightLayout->addWidget(m_paymentsTitle);
    auto* listBox = new QWidget(right);
    listBox->setLayout(m_paymentsList);
    m_paymentsList->setContentsMargins(0, 0, 0, 0);
    auto* listScroll = new QScrollArea(right);
    listScroll->setFrameShape(QFrame::NoFrame);
    listScroll->setWidgetResizable(true);
    listScroll->setWidget(listBox);
    listScroll->setStyleSheet(QStringLiteral("background: transparent;"));
    rightLayout->addWidget(listScroll, 1);
    rightLayout->addLayout(m_summary);
    panels->addWidget(right);
    body()->addLayout(panels, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 8, 20, 18);
    footer->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel = cancel;
    cancel->setObjectName(QStringLiteral("paymentCancelButton"));
    cancel->setStyleSheet(Theme::quietButton(QStringLiteral("QPushButton"), Theme::fieldBorder, Theme::Radius::medium,
                              QStringLiteral("10px 22px"))
        // Disabled while the sale is posted: it must look so.
        + QStringLiteral("QPushButton:disabled { color: %1; border-color: %2; }")
              .arg(Theme::css(Theme::grey400), Theme::css(Theme::disabledBorder)));
    connect(cancel, &QPushButton::clicked, this, [this] { closeCard(); });
    footer->addWidget(cancel);
    m_finalize->setObjectName(QStringLiteral("finalizeSaleButton"));
    m_finalize->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::green800, Theme::Radius::medium,
                                  QStringLiteral("10px 24px"), QStringLiteral("600"))
        + Theme::rule(QStringLiteral("QPushButton:disabled"), {.background = Theme::grey300, .text = Theme::grey500}));
    connect(m_finalize, &QPushButton::clicked, this, [this] { spawn(finalize()); });
    footer->addWidget(m_finalize);
    body()->addLayout(footer);

    // Which cards can be pressed depends on the typed amount, so a changed text makes them again.
    // This also covers the text that onSubmitted() and removePayment() set.
    connect(m_value, &QLineEdit::textChanged, this, [this] { rebuildCards(); });
    setFocusProxy(m_value);
    setSizeLimits(paymentMaxWidth, 0.88);
    // The first build comes only now, because these methods use the scroll area, the payments
    // title, the list's parent widget and the cancel button, all created above. The method list is
    // still empty, so the cards start as a spinner until fetchPaymentMethods() is done.
    rebuildCards();
    rebuildPayments();
    rebuildSummary();
    updateFooter();
    spawn(fetchPaymentMethods());
}

PaymentDialog::~PaymentDialog()
{
    // Removed at once, so shownFor() cannot meet a destroyed dialog.
    std::erase(paymentDialogs(), this);
    // The field is a child widget and is deleted later, by the base class, when this class's
    // members are already gone. A textChanged sent then would run rebuildCards() on them.
    disconnect(m_value, nullptr, this, nullptr);
}

PaymentDialog* PaymentDialog::shownFor(const QObject* counter)
{
    for (PaymentDialog* dialog : paymentDialogs()) {
        const OverlayLayer* layer = OverlayLayer::containing(dialog);
        // A closed or void dialog may still exist for a while before it is deleted; it is passed
        // over, so the counter can open a new one. A dialog that is in no layer counts as shown,
        // and a null counter matches none.
        if (counter && dialog->m_sale.counter == counter && !dialog->m_void && (!layer || !layer->isClosed()))
            return dialog;
    }
    return nullptr;
}

void PaymentDialog::voidSale()
{
    // The post on its way finishes as it would: its outcome closes the dialog or keeps it for another try.
    if (m_finalizing)
        return;
    // Set before updateFooter(), which then disables the finalize button. It also makes shownFor()
    // pass this dialog over.
    m_void = true;
    updateFooter();
    closeCard();
}

void PaymentDialog::open(SalesCounterState& state, qint64 cashierId)
{
    SalesController& controller = SalesController::shared();
    // Its rows are on their way to the back-end already, or a sale left by an earlier run is being looked up.
    if (controller.isPosting(&state) || controller.isCheckingPendingSale())
        return;
    // One payment dialog per counter: a press while one is shown does nothing.
    if (shownFor(&state))
        return;
    // A sale that is posted already is not charged again; the controller is asked to reopen the
    // completed one.
    if (controller.isPosted(&state)) {
        controller.reopenCompleted();
        return;
    }
    controller.reloadUnit();
    Charge sale;
    // Rows and totals are taken as they stand at this moment, and the dialog works from them
    // alone. A missing professional or operator goes on as 0.
    sale.rows = state.rowsJson();
    sale.totals = state.totals();
    sale.professionalId = state.professionalId().value_or(0);
    sale.chargedId = state.operatorId().value_or(0);
    sale.cashierId = cashierId;
    sale.customerId = state.customerId();
    sale.sourceTabId = SalesCounter::sourceTabToClose();
    // The number is known only for the counter's own tab, so it is filled in only when that tab is
    // the one to close. For a different source tab the id goes without a number.
    if (sale.sourceTabId && state.tabId() == sale.sourceTabId)
        sale.sourceTabNumber = state.dailyNumber();
    sale.counter = &state;
    Navigator::instance().showDialog(new PaymentDialog(std::move(sale), [] {}));
}

std::vector<Json> PaymentDialog::payments() const
{
    std::vector<Json> posted;
    posted.reserve(m_payments.size());
    for (const PaymentEntry& payment : m_payments)
        posted.push_back(payment.toJson());
    return posted;
}

// Cash may exceed what remains, because the excess is given back as change. With 5000 cents
// remaining, 6000 typed enables only "Dinheiro", 5000 enables every method and 0 none. The name
// must match exactly, unlike in paymentIcon().
bool PaymentDialog::cardEnabled(const QString& methodName, qint64 typedCents, qint64 remainingCents)
{
    const bool cash = methodName == QLatin1String("Dinheiro");
    return remainingCents > 0 && typedCents > 0 && (cash || typedCents <= remainingCents);
}

void PaymentDialog::showEvent(QShowEvent* event)
{
    BrandCard::showEvent(event);
    m_value->setFocus();
    selectAllLater();
}

bool PaymentDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_value && event->type() == QEvent::MouseButtonRelease)
        selectAllLater();
    // Put off to the next turn of the event loop, because a filter runs before the viewport has
    // handled its new size. The filter consumes neither event; both go on to the base class.
    if (m_cardsScroll && watched == m_cardsScroll->viewport() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { followCardScroll(); });
    return BrandCard::eventFilter(watched, event);
}

// Waits for the next turn of the event loop, since the focus or mouse event being handled would
// still place the cursor and drop the selection. With this dialog as context, the call is
// cancelled if the dialog is destroyed first.
void PaymentDialog::selectAllLater()
{
    QTimer::singleShot(0, this, [this] { m_value->selectAll(); });
}

Cents PaymentDialog::typedCents() const { return Cents::fromTyped(m_value->text().trimmed()); }

QCoro::Task<void> PaymentDialog::fetchPaymentMethods()
{
    LifetimeGuard self {this};
    std::vector<PaymentMethod> methods;
    try {
        methods = co_await ApiService::getPayment();
    } catch (...) {
        // A failure is reported only while the dialog is alive. The method list stays empty then,
        // so the spinner remains.
        if (!self.gone())
            UncaughtErrors::report(std::current_exception());
        co_return;
    }
    if (self.gone())
        co_return;
    m_methods = std::move(methods);
    rebuildCards();
}

std::pair<int, int> PaymentDialog::cardWindow() const
{
    // Rounded up, so a last row that is not full counts: 7 methods make (7 + 2) / 3 = 3 rows.
    const int rows = (int(m_methods.size()) + paymentCardColumns - 1) / paymentCardColumns;
    if (!m_cardsScroll)
        return {0, rows};
    // The rows in view and a row or two either side: a long list is never laid out whole.
    const int top = m_cardsScroll->verticalScrollBar()->value();
    // Before the first layout the viewport may have hardly any height; at least one row is
    // assumed.
    const int height = std::max(m_cardsScroll->viewport()->height(), m_cardPitch);
    // The result is a range of rows that leaves out its end. With a pitch of 74, a top of 400, a
    // height of 300 and 20 rows, first is 5 - 1 = 4 and last is 9 + 3 = 12, so rows 4 to 11 are
    // made. The pitch divides here and must never be 0.
    const int first = std::max(0, top / m_cardPitch - 1);
    const int last = std::min(rows, (top + height) / m_cardPitch + 3);
    // A scroll position beyond the end of the list would put first after last; this makes the
    // range empty instead of reversed.
    return {std::min(first, last), last};
}

// Compares the range needed now with the one last built, so a scroll that stays within the same
// rows makes nothing new.
void PaymentDialog::followCardScroll()
{
    if (!m_methods.empty() && cardWindow() != m_cardRows)
        rebuildCards();
}

void PaymentDialog::rebuildCards()
{
    // The card with the focus keeps it when the cards are made again (a keystroke, a scroll).
    int focused = -1;
    // Read before the cards are cleared, because hiding a focused card moves the focus away. The
    // index is remembered and not the widget, as the widget is about to go.
    if (QWidget* focus = QApplication::focusWidget();
        focus && focus->parentWidget() == m_cardsBox && focus->property("methodIndex").isValid())
        focused = focus->property("methodIndex").toInt();
    paymentClear(m_cards);
    // The grid keeps its rows and their stretch when its items are taken out. The stretch set at
    // the end of the last build would otherwise open a gap among the new cards.
    for (int r = 0; r < m_cards->rowCount(); ++r)
        m_cards->setRowStretch(r, 0);
    m_cards->setContentsMargins(0, 0, 0, 0);
    if (m_methods.empty()) {
        m_cardRows = {0, 0};
        auto* spinner = new BusySpinner(Theme::primary, 28, m_cardsBox);
        spinner->setObjectName(QStringLiteral("paymentMethodsSpinner"));
        m_cards->addWidget(spinner, 0, 0, 1, 3, Qt::AlignCenter);
        return;
    }
    m_cardRows = cardWindow();
    const auto [firstRow, lastRow] = m_cardRows;
    // Every row, made or not. With 20 rows, a pitch of 74 and a window of 4 to 12, the margins
    // become 4 * 74 = 296 above and 8 * 74 = 592 below.
    const int rows = (int(m_methods.size()) + paymentCardColumns - 1) / paymentCardColumns;
    // The rows not made keep their place, so the scroll bar spans every method.
    m_cards->setContentsMargins(0, firstRow * m_cardPitch, 0, (rows - lastRow) * m_cardPitch);
    const qint64 typed = typedCents().count();
    // The last row may hold fewer than three cards, so the number of methods limits the loop too.
    const int end = std::min(int(m_methods.size()), lastRow * paymentCardColumns);
    for (int index = firstRow * paymentCardColumns; index < end; ++index) {
        const PaymentMethod& method = m_methods[std::size_t(index)];
        const QString name = method.name.value_or(QString());
        const bool cash = name == QLatin1String("Dinheiro");
        const bool enabled = cardEnabled(name, typed, m_remaining.count());
        auto* card = new QPushButton(m_cardsBox);
        card->setObjectName(QStringLiteral("paymentMethod_%1").arg(method.id.value_or(0)));
        card->setProperty("methodIndex", index);
        card->setText(name);
        card->setIcon(AppIcons::icon(paymentIcon(name), enabled ? Qt::white : Theme::grey500, 22));
        card->setIconSize(QSize(22, 22));
        card->setMinimumHeight(64);
        card->setEnabled(enabled);
        card->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        card->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::field,
                                QStringLiteral("8px"), QStringLiteral("600"), QStringLiteral("text-align: center;"))
            + Theme::rule(
                QStringLiteral("QPushButton:disabled"), {.background = Theme::blueGrey50, .text = Theme::grey500}));
        // The method is captured as a copy, so the card does not depend on an element of m_methods
        // staying where it is.
        connect(card, &QPushButton::clicked, this, [this, method, cash] { handlePayment(method, cash); });
        // Grid rows count from the first row made: in a window that starts at row 4, method 14
        // goes to row 14 / 3 - 4 = 0, column 2.
        m_cards->addWidget(card, index / paymentCardColumns - firstRow, index % paymentCardColumns);
        // The first card made gives the real height of a row with its spacing. The next call of
        // cardWindow() and the next margins use it.
        if (index == firstRow * paymentCardColumns)
            m_cardPitch = std::max(64, card->sizeHint().height()) + m_cards->verticalSpacing();
        if (index == focused)
            card->setFocus();
    }
    // An empty row under the cards takes the spare height, so a few cards stay at the top and are
    // not spread out.
    m_cards->setRowStretch(m_cards->rowCount(), 1);
}

void PaymentDialog::handlePayment(const PaymentMethod& method, bool cash)
{
    // Name and id are kept in members because the credit card dialog answers later, and
    // onSubmitted() takes them from there.
    m_chosenName = method.name.value_or(QString());
    // A method without an id is carried as the word "null".
    m_chosenId = method.id ? QString::number(*method.id) : QStringLiteral("null");
    const QString valueText = m_value->text().replace(QLatin1Char(','), QLatin1Char('.'));
    if (m_chosenName == QStringLiteral("Cartão de Crédito")) {
        // The payment dialog can be destroyed while the card dialog is open, so the answer tests
        // the guard before it uses anything.
        LifetimeGuard self {this};
        auto* credit = new CreditCardDialog(valueText, [self](const CreditCardDetails& details) {
            if (self.gone())
                return;
            // The amount is read from the field again at the moment of the answer; valueText
            // served only to open the card dialog. A card payment never gives change, hence the
            // false.
            self->onSubmitted(self->m_value->text().replace(QLatin1Char(','), QLatin1Char('.')), details.installments,
                details.flagId, details.nsu, details.creditType, false);
        });
        Navigator::instance().showDialog(credit, DialogOptions::fixed());
        return;
    }
    // A payment without card details carries single spaces. rebuildPayments() trims them and so
    // shows neither a badge nor a flag.
    const QString blank = QStringLiteral(" ");
    onSubmitted(valueText, blank, blank, blank, blank, cash);
}

void PaymentDialog::onSubmitted(const QString& valueText, const QString& parcels, const QString& flagId,
    const QString& nsu, const QString& creditType, bool allowChange)
{
    const Cents value = Cents::fromTyped(valueText);
    Cents applied = value;
    Cents change;
    // Only the part still owed is applied. With 50.00 remaining, 60.00 in cash gives 50.00 applied
    // and 10.00 of change. Without allowChange the whole value is applied, and cardEnabled() has
    // kept such a method from being pressed with more than remains.
    if (allowChange && value > m_remaining) {
        applied = m_remaining;
        change = value - m_remaining;
    }
    PaymentEntry payment;
    payment.methodId = m_chosenId;
    payment.amount = applied;
    payment.change = change;
    payment.parcels = parcels;
    payment.flagId = flagId;
    payment.nsu = nsu;
    payment.creditType = creditType;
    // Runs parallel to m_payments: the same index is the same payment, so both must grow and
    // shrink together.
    m_names.append(m_chosenName.left(20));
    m_chosenName.clear();
    m_payments.push_back(std::move(payment));
    m_change += change;
    m_remaining -= applied;
    // A single cent left counts as paid, and the field shows zero. The balance must be updated
    // before this line, because setText() can rebuild the cards at once and they compare the typed
    // amount with it.
    m_value->setText(m_remaining > Cents(1) ? m_remaining.field() : QStringLiteral("0,00"));
    m_value->setFocus();
    selectAllLater();
    rebuildPayments();
    rebuildSummary();
    updateFooter();
}

void PaymentDialog::removePayment(int index)
{
    // A payment cannot be taken out while the sale is being posted, since the rows' remove buttons
    // are not disabled then.
    if (index < 0 || size_t(index) >= m_payments.size() || m_finalizing)
        return;
    // A reference into the vector, so both of its amounts must be read before the erase below.
    const PaymentEntry& payment = m_payments[size_t(index)];
    m_remaining += payment.amount;
    // Undoes this payment's share of the change and never goes below zero. Removing the cash
    // payment of 50.00 with 10.00 of change puts 50.00 back on the balance and takes 10.00 off the
    // change.
    m_change = std::max(Cents(), m_change - payment.change);
    m_names.removeAt(index);
    m_payments.erase(m_payments.begin() + index);
    m_value->setText(m_remaining > Cents(1) ? m_remaining.field() : QStringLiteral("0,00"));
    rebuildPayments();
    rebuildSummary();
    updateFooter();
}

void PaymentDialog::rebuildPayments()
{
    m_paymentsTitle->setText(QStringLiteral("Pagamentos (%1)").arg(m_payments.size()));
    paymentClear(m_paymentsList);
    // The layout is set on the scrolled box, so this is the widget that new rows need as their
    // parent.
    QWidget* box = m_paymentsList->parentWidget();
    if (m_payments.empty()) {
        auto* icon = new QLabel(box);
        icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Receipt, Theme::grey400, 40));
        icon->setAlignment(Qt::AlignCenter);
        m_paymentsList->addStretch(1);
        m_paymentsList->addWidget(icon);
        QLabel* empty = TextStyle::label(QStringLiteral("Nenhum pagamento\nadicionado"),
            {.pixelSize = 13, .weight = QFont::Normal, .colour = Theme::grey500}, box);
        empty->setObjectName(QStringLiteral("noPaymentsLabel"));
        empty->setAlignment(Qt::AlignCenter);
        m_paymentsList->addWidget(empty);
        m_paymentsList->addStretch(1);
        return;
    }
    for (size_t i = 0; i < m_payments.size(); ++i) {
        const PaymentEntry& payment = m_payments[i];
        if (i > 0) {
            auto* line = new QFrame(box);
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::grey300)));
            m_paymentsList->addWidget(line);
        }
        auto* row = new QWidget(box);
        row->setObjectName(QStringLiteral("paymentRow_%1").arg(i));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 4, 0, 4);
        auto* check = new QLabel(row);
        check->setPixmap(AppIcons::pixmap(AppIcons::Icon::CheckCircle, Theme::green800, 20));
        rowLayout->addWidget(check);
        auto* texts = new QVBoxLayout;
        auto* nameLine = new QHBoxLayout;
        QLabel* name = TextStyle::label(m_names.value(int(i)).left(20).trimmed(),
            {.pixelSize = 13, .weight = QFont::Bold, .colour = Theme::grey800}, row);
        name->setObjectName(QStringLiteral("paymentName"));
        nameLine->addWidget(name);
        const QString parcels = payment.parcels.trimmed();
        if (payment.methodId == QLatin1String("3") && !parcels.isEmpty()) {
            QLabel* badge = TextStyle::label(
                parcels + QLatin1Char('x'), {.pixelSize = 11, .weight = QFont::Bold, .colour = Theme::primary}, row);
            badge->setObjectName(QStringLiteral("parcelsBadge"));
            badge->setStyleSheet(
                Theme::chip(Theme::cardTint, Theme::primary, Theme::Radius::small, QStringLiteral("1px 6px")));
            nameLine->addWidget(badge);
        }
        // Here creditType serves as the address of the flag picture; blank means no picture.
        const QString flagImage = payment.creditType.trimmed();
        if (!flagImage.isEmpty()) {
            auto* flag = new QLabel(row);
            flag->setFixedSize(24, 16);
            // The row can be rebuilt while the picture is on its way, and the pointer is null once
            // the old label is deleted.
            QPointer<QLabel> target {flag};
            NetworkImageLoader::instance().load(flagImage, flag, [target](const QPixmap& picture) {
                if (target && !picture.isNull())
                    target->setPixmap(picture.scaled(24, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            });
            nameLine->addWidget(flag);
        }
        nameLine->addStretch(1);
        texts->addLayout(nameLine);
        QLabel* amount = TextStyle::label(
            payment.amount.money(), {.pixelSize = 13, .weight = QFont::Bold, .colour = Theme::green800}, row);
        amount->setObjectName(QStringLiteral("paymentAmount"));
        texts->addWidget(amount);
        rowLayout->addLayout(texts, 1);
        auto* remove = new QPushButton(row);
        remove->setObjectName(QStringLiteral("removePaymentButton"));
        remove->setIcon(AppIcons::icon(AppIcons::Icon::Bin, Theme::red700, 18));
        remove->setFlat(true);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setToolTip(QStringLiteral("Remover"));
        // The position is fixed when the row is made. It stays right because every addition and
        // removal makes all rows again.
        const int position = int(i);
        connect(remove, &QPushButton::clicked, this, [this, position] { removePayment(position); });
        rowLayout->addWidget(remove);
        m_paymentsList->addWidget(row);
    }
    m_paymentsList->addStretch(1);
}

void PaymentDialog::rebuildSummary()
{
    paymentClear(m_summary);
    QWidget* owner = m_paymentsTitle->parentWidget();
    const auto addRow
        = [&](const QString& label, const QString& value, const QColor& color, bool bold, const QString& name) {
              auto* row = new QHBoxLayout;
              row->addWidget(TextStyle::label(
                  label, {.pixelSize = 13, .weight = TextStyle::weightOf(bold), .colour = Theme::grey700}, owner));
              row->addStretch(1);
              QLabel* shown = TextStyle::label(
                  value, {.pixelSize = 13, .weight = TextStyle::weightOf(bold), .colour = color}, owner);
              shown->setObjectName(name);
              row->addWidget(shown);
              m_summary->addLayout(row);
          };
    const QColor text = Theme::grey800;
    addRow(QStringLiteral("Subtotal"), m_subtotal.money(), text, false, QStringLiteral("summarySubtotal"));
    // The minus sign and the red are kept for a real discount; a zero one looks like the other
    // plain rows.
    if (m_discount > Cents())
        addRow(QStringLiteral("Desconto"), QStringLiteral("- ") + m_discount.money(), Theme::red700, false,
            QStringLiteral("summaryDiscount"));
    else
        addRow(QStringLiteral("Desconto"), m_discount.money(), text, false, QStringLiteral("summaryDiscount"));
    addRow(QStringLiteral("Total"), m_totalFix.money(), text, true, QStringLiteral("summaryTotal"));
    // What was applied to the sale, not what was handed over: a total of 50.00 paid with 60.00 in
    // cash shows 50.00 here and 10.00 in the change box.
    addRow(QStringLiteral("Pago"), (m_totalFix - m_remaining).money(), Theme::green800, true,
        QStringLiteral("summaryPaid"));

    const auto addBox = [&](const QString& label, Cents cents, const QColor& color, const QString& name) {
        auto* box = new QFrame(owner);
        box->setObjectName(name);
        box->setStyleSheet(Theme::card(QLatin1Char('#') + name, Qt::white, color, Theme::Radius::field));
        auto* layout = new QHBoxLayout(box);
        QLabel* title = TextStyle::label(label, {.pixelSize = 14, .weight = QFont::Bold, .colour = color}, box);
        title->setObjectName(name + QStringLiteral("Title"));
        layout->addWidget(title);
        layout->addStretch(1);
        QLabel* value = TextStyle::label(cents.money(), {.pixelSize = 16, .weight = QFont::Bold, .colour = color}, box);
        value->setObjectName(name + QStringLiteral("Value"));
        layout->addWidget(value);
        m_summary->addWidget(box);
    };
    // The same one-cent limit as in updateFooter() and finalize(), so this box says paid exactly
    // when the amount no longer holds back the button.
    if (m_remaining <= Cents(1))
        addBox(QStringLiteral("Pago completo"), Cents(), Theme::green800, QStringLiteral("paymentStatus"));
    else
        addBox(QStringLiteral("A pagar"), m_remaining, Theme::yellow900, QStringLiteral("paymentStatus"));
    if (m_change > Cents(1))
        addBox(QStringLiteral("Troco"), m_change, Theme::primary, QStringLiteral("paymentChange"));
}

void PaymentDialog::updateFooter()
{
    // While the sale is being posted the dialog stays: a refusal must find its payments still here, and a
    // dialog gone early would let the counter post the same rows again.
    if (OverlayLayer* layer = OverlayLayer::containing(this))
        layer->setHeld(m_finalizing);
    m_cancel->setEnabled(!m_finalizing);
    closeButton()->setEnabled(!m_finalizing);
    m_cardsBox->setEnabled(!m_finalizing);
    m_value->setReadOnly(m_finalizing);
    // finalize() tests the same three conditions again. In a void dialog the button stays off even
    // if the sale is paid.
    m_finalize->setEnabled(m_remaining <= Cents(1) && !m_finalizing && !m_void);
    m_finalize->setText(m_finalizing ? QStringLiteral("Finalizando...") : QStringLiteral("Finalizar Venda"));
    // Comes after setEnabled(), because the colour of the icon follows the button's state.
    m_finalize->setIcon(m_finalizing
            ? QIcon()
            : AppIcons::icon(AppIcons::Icon::Check, m_finalize->isEnabled() ? Qt::white : Theme::grey500, 18));
}

QCoro::Task<void> PaymentDialog::finalize()
{
    if (m_finalizing || m_remaining > Cents(1) || m_void)
        co_return;
    // Rows posted already (by another dialog) are never posted again.
    if (SalesController::shared().isPosted(m_sale.counter.data())) {
        voidSale();
        co_return;
    }
    // Set before the coroutine first waits, so a second press returns at the top. It also makes
    // voidSale() hold back until the answer is here.
    m_finalizing = true;
    updateFooter();
    LifetimeGuard self {this};

    // Everything the post needs is copied into this object, so it does not depend on the dialog
    // staying alive.
    SalePosting posting;
    posting.customerId = m_sale.customerId;
    posting.cashierId = m_sale.cashierId;
    posting.professionalId = m_sale.professionalId;
    posting.operatorId = m_sale.chargedId;
    posting.total = m_totalFix;
    posting.subtotal = m_subtotal;
    posting.discount = m_discount;
    posting.payments = m_payments;
    posting.sourceTabId = m_sale.sourceTabId;
    posting.sourceTabNumber = m_sale.sourceTabNumber;
    posting.counter = m_sale.counter;
    for (const SaleRow& row : m_rows) {
        // One courtesy row is enough to set the flag for the whole posting.
        if (row.isClientCourtesy())
            posting.resetDesign = true;
    }
    // Copied like the payments and not moved, because a refused sale is posted again from the same
    // members.
    posting.items = m_rows;
    const bool posted = co_await SalesController::shared().create(std::move(posting));
    // The sale may be posted all the same; there is just no dialog left to update.
    if (self.gone())
        co_return;
    if (!posted) {
        // Refused: the payments stay for another try, unless the counter's sale went meanwhile.
        m_finalizing = false;
        // The flag had to be cleared first: this call unlocks the dialog by it, and voidSale()
        // below does nothing while it is set.
        updateFooter();
        const auto* counter = qobject_cast<const SalesCounterState*>(m_sale.counter.data());
        // voidSale() ignored whatever happened during the post, so it is made up for here: the
        // counter destroyed, its sale posted another way, or its rows emptied. In each case the
        // dialog closes, as there is nothing left to try again.
        if ((m_hadCounter && !counter) || SalesController::shared().isPosted(counter)
            || (counter && counter->rows().empty()))
            voidSale();
        co_return;
    }
    // After a success m_finalizing stays set, so nothing can start a second post while the dialog
    // closes.
    if (m_onFinished)
        m_onFinished();
    closeCard();
}

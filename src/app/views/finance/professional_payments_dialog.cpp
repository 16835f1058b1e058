/*
 * Lists what one professional received by payment method, in a dialog opened through show. The
 * amounts are handed in, while the method names are requested once the dialog is up. showRows
 * therefore runs twice: from the constructor with amounts only, and again when the names arrive.
 * Names and amounts are paired purely by position.
 */
#include "app/views/finance/professional_payments_dialog.h"

#include "app/views/finance/report_look.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

ProfessionalPaymentsDialog::ProfessionalPaymentsDialog(Json payments, const QString& professionalName, QWidget* parent)
    : QFrame(parent)
    , m_payments(std::move(payments))
    , m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("detailsModal"));
    setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps the card's look off the title, since a QLabel is a
    // QFrame too.
    setStyleSheet(
        Theme::rule(QStringLiteral("QFrame#detailsModal"), {.background = Qt::white, .radius = Theme::Radius::card}));
    setFixedWidth(600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    auto* title = new QLabel(QStringLiteral("Métodos de Pagamentos \n") + professionalName, this);
    title->setObjectName(QStringLiteral("detailsModalTitleLabel"));
    // Plain text, so a name containing "<" or "&" is shown as written and not read as markup.
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFont(ReportLook::font(title->font(), 16, true));
    layout->addWidget(title);

    m_table->setObjectName(QStringLiteral("detailsModalTable"));
    m_table->setColumnCount(2);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Método de Pagamento"), QStringLiteral("Valor")});
    // The row height of 40 is repeated in showRows, where the table's height is worked out; change
    // both together.
    ReportLook::styleTable(m_table, 40);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_table);

    auto* close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("detailsModalCloseButton"));
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(Theme::filledButton(
        QStringLiteral("QPushButton"), Theme::grey500, Theme::Radius::medium, QStringLiteral("8px 24px"), {}));
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    showRows();
}

OverlayLayer* ProfessionalPaymentsDialog::show(Json payments, const QString& professionalName)
{
    auto* modal = new ProfessionalPaymentsDialog(std::move(payments), professionalName);
    OverlayLayer* layer = Navigator::instance().showDialog(modal);
    // The names are requested only when a layer was opened; otherwise the dialog is left alone and
    // the caller gets null.
    if (layer)
        modal->fetchPaymentMethods();
    return layer;
}

void ProfessionalPaymentsDialog::fetchPaymentMethods()
{
    // Not caught: a failure reaches the global error dialog and the rows stay as they are.
    spawn([](QPointer<ProfessionalPaymentsDialog> modal) -> QCoro::Task<void> {
        std::vector<PaymentMethod> methods = co_await ApiService::getPayment();
        // The dialog can be closed while the request runs, and the pointer is then null. It is
        // passed as a parameter, not captured, because the lambda itself is gone after the
        // statement while parameters live on in the coroutine.
        if (!modal)
            co_return;
        modal->m_paymentMethods = std::move(methods);
        modal->showRows();
    }(QPointer<ProfessionalPaymentsDialog>(this)));
}

void ProfessionalPaymentsDialog::showRows()
{
    // Entry 0 is not shown: 4 entries make 3 rows, and row 0 pairs entry 1 with method 0. An empty
    // array gives -1, raised to 0.
    const int rows = m_payments.is_array() ? qMax(0, int(m_payments.size()) - 1) : 0;
    m_table->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        // The name stays blank until the methods arrive, and also for a row beyond their list or a
        // method without a name.
        const QString method
            = size_t(i) < m_paymentMethods.size() ? m_paymentMethods[size_t(i)].name.value_or(QString()) : QString();
        // An amount that does not read as a number is shown as zero, so the row keeps its place.
        const std::optional<double> amount = json::parseDecimal(json::textForm(m_payments[size_t(i) + 1]));
        // The table owns its items and deletes the one it replaces, so filling the rows a second
        // time leaves nothing behind.
        m_table->setItem(i, 0, new QTableWidgetItem(method));
        m_table->setItem(i, 1, new QTableWidgetItem(Format::money(amount.value_or(0.0))));
    }
    // The table grows up to 8 rows: 3 rows take 120 plus the header and 2, while 12 rows stop at
    // 320.
    const int height = m_table->horizontalHeader()->sizeHint().height() + qMin(rows, 8) * 40 + 2;
    m_table->setFixedHeight(height);
}

#include "app/views/finance/sales_by_professional_table.h"

#include "app/views/finance/professional_payments_dialog.h"
#include "app/views/finance/report_look.h"
#include "app/views/finance/sales_by_professional_model.h"
#include "app/widgets/dialog_icons.h"
#include "platform/ui/theme.h"

#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int salesReportRowHeight = 56;

} // namespace

SalesByProfessionalTable::SalesByProfessionalTable(QWidget* parent)
    : QWidget(parent)
    , m_model(new SalesByProfessionalModel(this))
    , m_table(new QTableView(this))
{
    setObjectName(QStringLiteral("saleProfessionalListView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table->setObjectName(QStringLiteral("saleProfessionalTable"));
    m_table->setModel(m_model);
    ReportLook::styleTable(m_table, salesReportRowHeight);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(SalesByProfessionalModel::DetailsColumn, QHeaderView::Fixed);
    header->resizeSection(SalesByProfessionalModel::DetailsColumn, 64);
    layout->addWidget(m_table);
}

void SalesByProfessionalTable::setRows(std::vector<SalePerProfessional> rows)
{
    m_model->setRows(std::move(rows));
    placeDetailsButtons();
}

void SalesByProfessionalTable::placeDetailsButtons()
{
    for (int row = 0; row < int(m_model->rows().size()); ++row) {
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("saleProfessionalDetailsButton"));
        button->setToolTip(QStringLiteral("Métodos de Pagamentos"));
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRaise(true);
        button->setIcon(DialogIcons::icon(DialogIcons::Icon::Search, Theme::primary, 24));
        button->setIconSize(QSize(24, 24));
        const SalePerProfessional& line = m_model->rows()[size_t(row)];
        const Json payments = line.payments;
        const QString name = line.professionalName.value_or(QStringLiteral("-"));
        connect(button, &QToolButton::clicked, this,
            [payments, name] { ProfessionalPaymentsDialog::show(payments, name); });
        m_table->setIndexWidget(m_model->index(row, SalesByProfessionalModel::DetailsColumn), button);
    }
}

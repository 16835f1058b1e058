/*
 * Shows the report rows in a table whose last column carries a painted magnifier. The action
 * rectangle set in the constructor decides which cells have one: the delegate paints by it and
 * detailsRect reports it. The table's actionClicked signal leads to openPayments, which opens the
 * payments dialog for that professional. New rows go straight to the model, and nothing has to be
 * rebuilt per row.
 */
#include "app/views/finance/sales_by_professional_table.h"

#include "app/views/finance/action_table.h"
#include "app/views/finance/professional_payments_dialog.h"
#include "app/views/finance/report_look.h"
#include "app/views/finance/sales_by_professional_model.h"
#include "app/widgets/painted_pixmaps.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int salesReportRowHeight = 56;
constexpr int detailsIconSize = 24;

// The magnifier of a professional's row, painted where its raised-on-hover button used to fill the cell.
class DetailsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base paint runs before the test for an action, so the TOTAL row still gets its grey
        // background though the return below leaves it without a magnifier.
        QStyledItemDelegate::paint(painter, option, index);
        const auto* table = qobject_cast<const ActionTable*>(option.widget);
        if (!table || table->actionRect(index).isEmpty())
            return;
        if (table->hoveredAction() == index) {
            QStyleOptionToolButton button;
            button.rect = option.rect;
            button.iconSize = QSize(detailsIconSize, detailsIconSize);
            button.toolButtonStyle = Qt::ToolButtonIconOnly;
            button.subControls = QStyle::SC_ToolButton;
            button.activeSubControls = QStyle::SC_ToolButton;
            button.state
                = QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_MouseOver | QStyle::State_Raised;
            QApplication::style()->drawComplexControl(QStyle::CC_ToolButton, &button, painter, nullptr);
        }
        // Centres the icon: in a cell 64 wide and 56 high it starts 20 from the left and 16 from
        // the top.
        const QRect icon(option.rect.left() + (option.rect.width() - detailsIconSize) / 2,
            option.rect.top() + (option.rect.height() - detailsIconSize) / 2, detailsIconSize, detailsIconSize);
        PaintedPixmaps::drawIcon(*painter, icon, DialogIcons::Icon::Search, Theme::primary);
    }
};

} // namespace

SalesByProfessionalTable::SalesByProfessionalTable(QWidget* parent)
    : QWidget(parent)
    , m_model(new SalesByProfessionalModel(this))
    , m_table(new ActionTable(this))
{
    setObjectName(QStringLiteral("saleProfessionalListView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table->setObjectName(QStringLiteral("saleProfessionalTable"));
    // The model goes in before the header is set up, since the details section must exist to be
    // given its own mode and width.
    m_table->setModel(m_model);
    ReportLook::styleTable(m_table, salesReportRowHeight);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    // Comes after the call for all sections, which would otherwise set this one back to
    // stretching.
    header->setSectionResizeMode(SalesByProfessionalModel::DetailsColumn, QHeaderView::Fixed);
    header->resizeSection(SalesByProfessionalModel::DetailsColumn, 64);
    // A painted action per row, not a button: a report may hold many thousands of professionals.
    m_table->setItemDelegateForColumn(SalesByProfessionalModel::DetailsColumn, new DetailsDelegate(m_table));
    // The TOTAL row and the other columns get an empty rectangle, which the delegate reads as no
    // action there.
    m_table->setActionRect([this](const QModelIndex& index) {
        if (index.column() != SalesByProfessionalModel::DetailsColumn || m_model->isTotalRow(index.row()))
            return QRect();
        return m_table->visualRect(index);
    });
    connect(m_table, &ActionTable::actionClicked, this, &SalesByProfessionalTable::openPayments);
    layout->addWidget(m_table);
}

void SalesByProfessionalTable::setRows(std::vector<SalePerProfessional> rows) { m_model->setRows(std::move(rows)); }

QTableView* SalesByProfessionalTable::table() const { return m_table; }

QRect SalesByProfessionalTable::detailsRect(int row) const
{
    return m_table->actionRect(m_model->index(row, SalesByProfessionalModel::DetailsColumn));
}

void SalesByProfessionalTable::openPayments(const QModelIndex& index)
{
    // Turns down an invalid index, whose row is -1, and the TOTAL row, whose number equals the
    // size of rows().
    if (index.row() < 0 || size_t(index.row()) >= m_model->rows().size())
        return;
    const SalePerProfessional& line = m_model->rows()[size_t(index.row())];
    ProfessionalPaymentsDialog::show(line.payments, line.professionalName.value_or(QStringLiteral("-")));
}

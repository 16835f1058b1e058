/*
 * Shows one record as a table that never scrolls by itself, because its height is fixed to fit its
 * rows. The model takes in the whole record while it is built, so the row count is known when the
 * height is worked out at the end. Columns share the width evenly, and the header shortens names
 * that do not fit.
 */
#include "app/views/finance/items_by_professional_table.h"

#include "app/views/finance/items_by_professional_model.h"
#include "platform/ui/theme.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used both for the rows and for the table's fixed height, which must agree or rows would be cut
// off.
constexpr int itemsReportRowHeight = 52;
// Goes into the style sheet and into the room left for header text, so the ellipsis matches the
// real padding.
constexpr int itemsReportHeadPadding = 8;

// Under a style sheet the header draws its text as given, clipped at the section's edge: a name too long for its
// column is cut here, at its end, with an ellipsis.
class ItemsReportHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        // The base class has to run first: it fills in the text that is shortened below.
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        QFont font = this->font();
        // The text is measured in the font the model gives the section, with anything that font
        // leaves open taken from the header's font.
        const QVariant own = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
        if (own.canConvert<QFont>())
            font = own.value<QFont>().resolve(font);
        // A section 120 wide leaves 120 - 16 = 104 for text; one 10 wide would give -6, which is
        // raised to 0.
        const int room = sectionSize(logicalIndex) - 2 * itemsReportHeadPadding;
        option->text = QFontMetrics(font).elidedText(option->text, Qt::ElideRight, std::max(0, room));
    }
};

} // namespace

ItemsByProfessionalTable::ItemsByProfessionalTable(
    const ItemPerProfessional& record, const QString& itemType, QWidget* parent)
    : QWidget(parent)
    , m_model(new ItemsByProfessionalModel(record, itemType, this))
    , m_table(new QTableView(this))
{
    setObjectName(QStringLiteral("itemProfessionalListView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table->setObjectName(QStringLiteral("itemProfessionalTable"));
    // Comes before the header settings below, since they would be lost with the header it
    // replaces.
    m_table->setHorizontalHeader(new ItemsReportHeader(Qt::Horizontal, m_table));
    m_table->setModel(m_model);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(itemsReportRowHeight);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->setStyleSheet(QStringLiteral("QTableView { background: %2; border: none; }"
                                          " QHeaderView::section { background: %2; border: none;"
                                          " border-bottom: 1px solid %1; padding: %3px; }")
                               .arg(Theme::css(Theme::grey400), Theme::css(Qt::white))
                               .arg(itemsReportHeadPadding));
    // The page scrolls, not the table: it is as tall as its rows.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured after styling, so the header's height includes its padding. The model counts TOTAL
    // too: 4 items make 5 rows, or 260 plus the header and 2.
    m_table->setFixedHeight(
        m_table->horizontalHeader()->sizeHint().height() + m_model->rowCount() * itemsReportRowHeight + 2);
    layout->addWidget(m_table);
}

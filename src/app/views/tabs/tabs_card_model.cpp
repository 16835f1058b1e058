/*
 * Turns the tabs of the shown page into the finished texts, colours and flags that a card asks for
 * by role. The list is replaced whole through setTabs, and data builds its answers from the stored
 * tab on request, so relative times are as fresh as the last query.
 */
#include "app/views/tabs/tabs_card_model.h"

#include "app/views/tabs/tab_card_look.h"
#include "platform/format.h"

// An invalid index has no model, and the cast passes that null through.
const TabsCardModel* tabsModelOf(const QModelIndex& index) { return qobject_cast<const TabsCardModel*>(index.model()); }

// The reset tells attached views to drop what they keep by row. References handed out earlier by
// order() do not survive it.
void TabsCardModel::setTabs(std::vector<Tab> orders)
{
    beginResetModel();
    m_tabs = std::move(orders);
    endResetModel();
}

// A flat list: a valid parent is a card, and cards have no children.
int TabsCardModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_tabs.size()); }

QVariant TabsCardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_tabs.size()))
        return {};
    const Tab& tab = m_tabs[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        // The explicit QString gives QVariant a real string even where QStringBuilder makes +
        // return an unevaluated expression.
        return QString(QStringLiteral("Comanda ") + tab.dailyNumber);
    case CustomerRole:
        return tab.customerName && !tab.customerName->isEmpty() ? QStringLiteral("Cliente: ") + *tab.customerName
                                                                : QString();
    case ProfessionalRole:
        return tab.professionalName && !tab.professionalName->isEmpty()
            ? QStringLiteral("Profissional: ") + *tab.professionalName
            : QString();
    case StatusLabelRole:
        return TabCardLook::statusDisplay(tab.status).label;
    case StatusColorRole:
        return TabCardLook::statusDisplay(tab.status).color;
    case BorderColorRole:
        return TabCardLook::statusColor(tab.status);
    case TotalRole:
        return QString(QStringLiteral("Total: ") + Format::moneyPoint(tab.total));
    case UpdatedRole:
        return QString(QStringLiteral("Atualizado: ") + TabCardLook::formatCreatedAt(tab.updatedAt)
            + QStringLiteral(" (") + TabCardLook::relativeTime(tab.updatedAt) + QLatin1Char(')'));
    case ItemsTitleRole:
        return QString(QStringLiteral("Itens (") + QString::number(tab.items.size()) + QLatin1Char(')'));
    case HasSaleRole:
        // Tells whether a sale id exists, not which; the page reads the id from the tab itself.
        return tab.saleId.has_value();
    case CanPayRole:
        return tab.isOpen();
    default:
        return {};
    }
}

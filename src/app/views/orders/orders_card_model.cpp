/*
 * Holds the orders on show and turns each into the texts, colours and flags its card needs, one
 * role apiece. setOrders replaces the whole list; views then read it through rowCount and data,
 * while the delegate uses ordersModelOf to get back to the model and its full Order.
 */
#include "app/views/orders/orders_card_model.h"

#include "app/views/orders/order_card_look.h"
#include "platform/format.h"

const OrdersCardModel* ordersModelOf(const QModelIndex& index)
{
    return qobject_cast<const OrdersCardModel*>(index.model());
}

void OrdersCardModel::setOrders(std::vector<Order> orders)
{
    // The swap has to sit between the two reset calls: they make views drop their old indexes and
    // read the new rows.
    beginResetModel();
    m_orders = std::move(orders);
    endResetModel();
}

// The list is flat, so a valid parent has no children.
int OrdersCardModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_orders.size()); }

QVariant OrdersCardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_orders.size()))
        return {};
    const Order& tab = m_orders[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return QString(QStringLiteral("Comanda ") + tab.dailyNumber);
    case CustomerRole:
        // A missing name and an empty one both give an empty string, which paint uses to decide
        // how to share the row.
        return tab.customerName && !tab.customerName->isEmpty() ? QStringLiteral("Cliente: ") + *tab.customerName
                                                                : QString();
    case ProfessionalRole:
        return tab.professionalName && !tab.professionalName->isEmpty()
            ? QStringLiteral("Profissional: ") + *tab.professionalName
            : QString();
    case StatusLabelRole:
        return OrderCardLook::statusDisplay(tab.status).label;
    case StatusColorRole:
        return OrderCardLook::statusDisplay(tab.status).color;
    case BorderColorRole:
        return OrderCardLook::statusColor(tab.status);
    case TotalRole:
        return QString(QStringLiteral("Total: ") + Format::moneyPoint(tab.total));
    case UpdatedRole:
        return QString(QStringLiteral("Atualizado: ") + OrderCardLook::formatCreatedAt(tab.updatedAt)
            + QStringLiteral(" (") + OrderCardLook::relativeTime(tab.updatedAt) + QLatin1Char(')'));
    case ItemsTitleRole:
        // Counts the entries in items, including those the card's summary leaves out.
        return QString(QStringLiteral("Itens (") + QString::number(tab.items.size()) + QLatin1Char(')'));
    case HasSaleRole:
        return tab.saleId.has_value();
    case CanPayRole:
        return tab.isOpen();
    default:
        return {};
    }
}

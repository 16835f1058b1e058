#pragma once

#include "app/models/order.h"

#include <QAbstractListModel>

#include <vector>

// The tabs of the page being shown, one card each.
class OrdersCardModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The texts a card shows, as painted.
    enum Role {
        TitleRole = Qt::UserRole + 1, // "Comanda 7"
        CustomerRole, // "Cliente: Ana"; empty without a name
        ProfessionalRole, // "Profissional: Bia"; empty without a name
        StatusLabelRole,
        StatusColorRole, // the pill's colour
        BorderColorRole, // the left border's colour; transparent for an unknown status
        TotalRole, // "Total: R$ 1234.50"
        UpdatedRole, // "Atualizado: 05/03/2025 11:00 (1h)"
        ItemsTitleRole, // "Itens (3)"
        HasSaleRole, // "Venda" is offered
        CanPayRole, // "Pagar" is offered
    };

    using QAbstractListModel::QAbstractListModel;

    void setOrders(std::vector<Order> orders);
    const Order& order(int row) const { return m_orders[size_t(row)]; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Order> m_orders;
};

// The cards' model behind an index; null for an index of another model.
const OrdersCardModel* ordersModelOf(const QModelIndex& index);

#pragma once

#include "app/models/tab.h"

#include <QAbstractListModel>

#include <vector>

// The tabs of the page being shown, one card each.
class TabsCardModel : public QAbstractListModel {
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

    void setTabs(std::vector<Tab> orders);
    const Tab& order(int row) const { return m_tabs[size_t(row)]; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Tab> m_tabs;
};

// The cards' model behind an index; null for an index of another model.
const TabsCardModel* tabsModelOf(const QModelIndex& index);

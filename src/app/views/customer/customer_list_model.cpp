#include "app/views/customer/customer_list_model.h"

void CustomerListModel::setCustomers(std::vector<Customer> customers)
{
    beginResetModel();
    m_customers = std::move(customers);
    endResetModel();
}

int CustomerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_customers.size());
}

QVariant CustomerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_customers.size()))
        return {};
    if (role == Qt::DisplayRole)
        return m_customers[size_t(index.row())].name.value_or(QString());
    return {};
}

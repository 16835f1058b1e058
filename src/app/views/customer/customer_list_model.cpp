#include "app/views/customer/customer_list_model.h"

#include "platform/off_thread.h"

#include <memory>

namespace {
constexpr size_t customersFreedOnTheSpot = 2000;
} // namespace

void CustomerListModel::setCustomers(std::vector<Customer> customers)
{
    beginResetModel();
    // A long list replaced is freed on a worker, away from the GUI thread.
    if (m_customers.size() >= customersFreedOnTheSpot)
        OffThread::queue([replaced = std::make_shared<std::vector<Customer>>(std::move(m_customers))] {});
    m_customers = std::move(customers);
    endResetModel();
}

QModelIndex CustomerListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= int(m_customers.size()))
        return QModelIndex();
    return createIndex(row, 0);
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

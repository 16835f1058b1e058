#pragma once

#include "app/models/customer.h"

#include <QAbstractListModel>

#include <vector>

// The customers found, as cards.
class CustomerListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setCustomers(std::vector<Customer> customers);
    const std::vector<Customer>& customers() const { return m_customers; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The same indexes as the base's, without its two virtual calls: laying out a reset list asks for every row's.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Customer> m_customers;
};

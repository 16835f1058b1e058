#pragma once

#include <QSortFilterProxyModel>

// The rows of one page of the source.
class ProductsPageModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setWindow(int firstRow, int rows);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_first = 0;
    int m_rows = 10;
};

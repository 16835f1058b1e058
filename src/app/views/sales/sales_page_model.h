#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class PagedSalesDataSource;

// The rows of one page of the source, for the table: the source counts every sale, the table shows a page.
class SalesPageModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SalesPageModel(PagedSalesDataSource* source, QObject* parent = nullptr);
    void setWindow(int firstRow, int rows);
    int firstRow() const { return m_first; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<PagedSalesDataSource> m_source;
    int m_first = 0;
    int m_rows = 10;
};

#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

// What the stock tables' models share: the records as rows, one header text a column, every cell left-aligned;
// a model says what each of its cells holds.
template <typename Record> class StockTableModel : public QAbstractTableModel {
public:
    StockTableModel(QStringList headers, QObject* parent)
        : QAbstractTableModel(parent)
        , m_headers(std::move(headers))
    {
    }

    const std::vector<Record>& records() const { return m_records; }
    void setRecords(std::vector<Record> records)
    {
        beginResetModel();
        m_records = std::move(records);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_records.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= int(m_records.size()))
            return {};
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return cell(m_records[size_t(index.row())], index.column(), role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section >= 0 && section < m_headers.size() ? m_headers.at(section) : QString();
    }

protected:
    // Any role but the alignment, of a row that is there.
    virtual QVariant cell(const Record& record, int column, int role) const = 0;

private:
    QStringList m_headers;
    std::vector<Record> m_records;
};

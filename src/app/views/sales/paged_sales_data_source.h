#pragma once

#include "app/models/sale.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class SalesListController;

// The sales list as a table: every sale the back-end counts is a row; rows of a page not here yet are
// placeholders. The sales themselves, their pages and the operations on them are the list controller's.
class PagedSalesDataSource : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        StatusColumn,
        IdColumn,
        DateColumn,
        CustomerColumn,
        ProfessionalColumn,
        OperatorColumn,
        DiscountColumn,
        TotalColumn,
        ActionsColumn,
        ColumnCount
    };
    enum Role {
        StateRole = Qt::UserRole + 1, // RowState
        StatusColorRole, // QColor, invalid for no bar
        CourtesyRole, // bool: the coin mark
        PointsRole, // bool: the cash mark
        CanCancelRole, // bool: "Cancelar venda" is offered
    };
    enum class RowState { None, Sale, Placeholder };

    // view: the screen the dialogs open over (and whether it is still shown); refresh: renews the list after a
    // cancellation.
    PagedSalesDataSource(QWidget* view, QDateTime date, std::optional<qint64> operatorId, int rowsPerPage,
        std::optional<qint64> professionalId, std::function<void()> refresh, QObject* parent = nullptr);

    void updateFilters(
        QDateTime date, std::optional<qint64> operatorId, int rowsPerPage, std::optional<qint64> professionalId);
    // The page now shown (its first row) and the next one.
    void prefetchForFirstRow(int firstRow);
    bool isPageLoading(int row) const;
    // No sale when the row is outside the count or its page is not here yet.
    std::optional<Sale> saleAt(int row) const;
    RowState rowState(int row) const;

    std::optional<qint64> totalCount() const;
    int rowsPerPage() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "Ver detalhes": reads the whole sale, then opens its detail while the view is shown.
    void showDetails(int row);
    // "Cancelar venda": the reason dialog.
    void showCancelDialog(int row);

    static bool hasCourtesy(const Sale& sale);
    static bool hasPoints(const Sale& sale);

Q_SIGNALS:
    // Anything the view shows changed (the count, a page arrived or started loading).
    void changed();

private:
    QCoro::Task<void> openDetails(qint64 saleId);
    void notify();

    QPointer<QWidget> m_view;
    SalesListController* m_list;
};

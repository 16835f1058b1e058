#pragma once

#include "app/models/sale.h"
#include "platform/json.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class SalesController;

// The sales of the list, one 1-based page at a time: the page shown and the next are fetched as the operator pages;
// rows of a page on its way are placeholders. The row count is the total the back-end gave.
// Reading rows never fetches on the spot: a missing page is asked for after the current event, and a page whose
// request failed only again after a page change.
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

    std::optional<qint64> totalCount() const { return m_total; }
    int rowsPerPage() const { return m_rowsPerPage; }
    int pageOf(int row) const;
    int lastPage() const;
    bool hasAccess();
    bool canCancel(const Sale& sale);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "Ver detalhes": reads the whole sale, then opens its detail while the view is shown.
    void showDetails(int row);
    // "Cancelar venda": the reason dialog.
    void showCancelDialog(int row);
    // What the reason dialog's "Confirmar" runs; false (and the message under the field) for an empty reason. A
    // press on a dialog already confirmed, or for a sale whose cancellation is on its way, sends nothing.
    bool confirmCancel(const Sale& sale, const QString& reason, QWidget* reasonDialog);

    static bool hasCourtesy(const Sale& sale);
    static bool hasPoints(const Sale& sale);

Q_SIGNALS:
    // Anything the view shows changed (the count, a page arrived or started loading).
    void changed();

private:
    void loadFirstPage();
    void loadPage(int page);
    QCoro::Task<void> requestPage(int page, bool first);
    QCoro::Task<void> openDetails(qint64 saleId);
    QCoro::Task<void> runCancel(Sale sale, QString reason);
    // A page read on a repaint is asked for after the current event, once.
    void askLater(int page) const;
    void keepOnePage(std::vector<Sale>& sales) const;
    // The cached sale itself (no copy: a repaint reads every cell); nullptr as saleAt gives none.
    const Sale* findSale(int row) const;
    void notify();

    QPointer<QWidget> m_view;
    std::function<void()> m_refresh;
    SalesController* m_controller;
    QDateTime m_date;
    std::optional<qint64> m_operatorId;
    std::optional<qint64> m_professionalId;
    int m_rowsPerPage;
    std::optional<qint64> m_total;
    std::map<int, std::vector<Sale>> m_pages;
    std::map<int, bool> m_loading;
    QSet<int> m_failed;
    mutable QSet<int> m_askedLater;
    Json m_accesses = Json::object();
    // Raised by updateFilters: a reply of an older generation is dropped.
    quint64 m_generation = 0;
    // Sales whose reason dialog is open or whose cancellation is on its way: one cancellation per sale at a time.
    QSet<qint64> m_cancelling;
};

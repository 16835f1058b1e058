#pragma once

#include "app/models/sale.h"
#include "platform/load_state.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class SalesController;

// The sales list's state and operations: its sales, one 1-based page at a time (the page shown and the next are
// fetched as the operator pages), the right to cancel a sale, and the cancellation itself.
// Reading a row never fetches on the spot: a missing page is asked for after the current event, and a page whose
// request failed only again after a page change.
class SalesListController : public QObject {
    Q_OBJECT

public:
    // view: the screen the cards open over (the list is renewed only while it is shown); refresh: renews the list
    // after a cancellation.
    SalesListController(QWidget* view, QDateTime date, std::optional<qint64> operatorId, int rowsPerPage,
        std::optional<qint64> professionalId, std::function<void()> refresh, QObject* parent = nullptr);

    void updateFilters(
        QDateTime date, std::optional<qint64> operatorId, int rowsPerPage, std::optional<qint64> professionalId);
    // The page now shown (its first row) and the next one.
    void prefetchForFirstRow(int firstRow);
    bool isPageLoading(int row) const;
    // The cached sale itself (no copy: a repaint reads every cell); none when the row is outside the count or its
    // page is not here yet (then it is asked for after the current event).
    const Sale* findSale(int row) const;

    std::optional<qint64> totalCount() const { return m_total; }
    int rowsPerPage() const { return m_rowsPerPage; }
    int pageOf(int row) const;
    int lastPage() const;

    // "cancel_sale" among the operator's rights, as stored now.
    static bool hasCancelRight();
    // Not canceled, of the register open now (or, taken with none, while none is), and the right to cancel.
    static bool canCancel(const Sale& sale);

    // The reason dialog of a sale opens once: false while one is open or its cancellation is on its way.
    bool beginCancel(qint64 saleId);
    // The reason dialog closed without a confirmation: the sale may be asked for again.
    void dropCancel(qint64 saleId);
    // What the reason dialog's "Confirmar" runs; false for an empty reason. A press on a dialog already
    // confirmed, or for a sale whose cancellation is on its way, sends nothing.
    bool confirmCancel(const Sale& sale, const QString& reason, QWidget* reasonDialog);

Q_SIGNALS:
    // Anything the list shows changed (the count, a page arrived or started loading).
    void changed();

private:
    void loadFirstPage();
    void loadPage(int page);
    QCoro::Task<void> requestPage(int page, bool first, LoadState::Ticket filters);
    QCoro::Task<void> runCancel(Sale sale, QString reason);
    // A page read on a repaint is asked for after the current event, once.
    void askLater(int page) const;

    QPointer<QWidget> m_view;
    std::function<void()> m_refresh;
    SalesController* m_sales;
    QDateTime m_date;
    std::optional<qint64> m_operatorId;
    std::optional<qint64> m_professionalId;
    int m_rowsPerPage;
    std::optional<qint64> m_total;
    std::map<int, std::vector<Sale>> m_pages;
    std::map<int, bool> m_loading;
    QSet<int> m_failed;
    mutable QSet<int> m_askedLater;
    // One request a filter set: a change of the filters begins a new one, and a page answering an older one is
    // dropped.
    LoadState m_filters;
    LoadState::Ticket m_filtersTicket;
    // Sales whose reason dialog is open or whose cancellation is on its way: one cancellation per sale at a time.
    QSet<qint64> m_canceling;
};

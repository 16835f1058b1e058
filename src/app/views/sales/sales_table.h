#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class PagedSalesDataSource;
class QStackedWidget;
class QTableView;
class SalesPageModel;
class TablePager;

// The paged table of one set of filters, with its shimmer and empty state.
class SalesTable : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 44;

    SalesTable(QDateTime date, std::optional<qint64> professionalId, std::optional<qint64> operatorId,
        std::function<void()> refresh, QWidget* parent = nullptr);

    PagedSalesDataSource* source() const { return m_source; }
    QTableView* table() const { return m_table; }
    TablePager* footer() const { return m_footer; }
    // 0 shimmer, 1 empty state, 2 the table.
    int shownState() const;

private:
    void sourceChanged();

    PagedSalesDataSource* m_source;
    SalesPageModel* m_window;
    QStackedWidget* m_stack;
    QTableView* m_table;
    TablePager* m_footer;
    int m_rowsPerPage = 10;
};

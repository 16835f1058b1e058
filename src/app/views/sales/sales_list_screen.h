#pragma once

#include "app/models/professional.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>
#include <vector>

class TablePager;
class PagedSalesDataSource;
class QComboBox;
class QLabel;
class QStackedWidget;
class QTableView;
class QVariantAnimation;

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

// Paints a sale row: status bar, marks after the customer, bold total, the two action icons, placeholders.
class SalesRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The rects of "Ver detalhes" and "Cancelar venda" in an actions cell.
    static QRect detailsRect(const QRect& cell);
    static QRect cancelRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

Q_SIGNALS:
    void detailsClicked(int pageRow);
    void cancelClicked(int pageRow);

private:
    QPersistentModelIndex m_pressed;
    int m_pressedButton = 0;
};

// The table's loading placeholder: 8 grey rows under a moving sheen.
class SalesTableShimmer : public QFrame {
    Q_OBJECT

public:
    explicit SalesTableShimmer(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_sheen;
};

// The paged table of one set of filters, with its shimmer and empty state.
class SalesTable : public QWidget {
    Q_OBJECT

public:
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

// Home section 1: the day's posted sales, filtered by professional, operator and day.
class SalesListScreen : public QWidget {
    Q_OBJECT

public:
    explicit SalesListScreen(QWidget* parent = nullptr);

    SalesTable* listView() const { return m_list; }
    int refreshCounter() const { return m_refreshCounter; }
    // The list renews itself 300 ms later (after a cancellation).
    void refreshSales();

private:
    void fetchProfessionals();
    void fillDropdowns();
    void rebuildList();
    void pickDay();

    std::vector<Professional> m_allProfessionals;
    std::optional<qint64> m_professionalId;
    std::optional<qint64> m_operatorId;
    std::optional<QDateTime> m_pickedDay;
    int m_refreshCounter = 0;
    QComboBox* m_professionals;
    QComboBox* m_operators;
    QLabel* m_dayLabel;
    QWidget* m_listHolder;
    SalesTable* m_list = nullptr;
};

#pragma once

#include "app/models/order.h"
#include "app/models/professional.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>
#include <vector>

class OrdersController;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

// What a card's status pill is drawn from.
struct StatusDisplay {
    enum class Mark { Dot, Check, Cross, Question };
    QString label;
    QColor color;
    Mark mark = Mark::Question;
};

// The lines a card lists: all of them up to 4, else the first 3 and how many were left out.
struct ItemsSummary {
    std::vector<std::pair<QString, qint64>> lines; // name, quantity
    int leftOut = 0;
    // "... e mais 2 item(ns)"; empty when nothing was left out.
    QString more() const;
};

// The tabs of the page being shown, one card each.
class OrdersCardModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The texts a card shows, as painted.
    enum Role {
        TitleRole = Qt::UserRole + 1, // "Comanda 7"
        CustomerRole, // "Cliente: Ana"; empty without a name
        ProfessionalRole, // "Profissional: Bia"; empty without a name
        StatusLabelRole,
        StatusColorRole, // the pill's colour
        BorderColorRole, // the left border's colour; transparent for an unknown status
        TotalRole, // "Total: R$ 1234.50"
        UpdatedRole, // "Atualizado: 05/03/2025 11:00 (1h)"
        ItemsTitleRole, // "Itens (3)"
        HasSaleRole, // "Venda" is offered
        CanPayRole, // "Pagar" is offered
    };

    using QAbstractListModel::QAbstractListModel;

    void setOrders(std::vector<Order> orders);
    const Order& order(int row) const { return m_orders[size_t(row)]; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Order> m_orders;
};

// Paints a tab card; its buttons are hit-tested from the same rects it paints them in.
class OrdersCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Part { None, Sale, Details, Pay };

    // Where things sit in a card of that rect.
    struct Layout {
        QRect card;
        QRect summary; // the item lines' area, scrolled inside the card
        std::vector<std::pair<Part, QRect>> buttons;
    };
    static Layout layoutFor(const QRect& card, const QModelIndex& index);
    static constexpr int summaryRowHeight = 22;
    static constexpr int summaryMoreHeight = 20;
    // The height the item lines need.
    static int summaryHeight(const ItemsSummary& summary);

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

Q_SIGNALS:
    void saleClicked(int row);
    void detailsClicked(int row);
    void payClicked(int row);

private:
    QPersistentModelIndex m_pressed;
    Part m_pressedPart = Part::None;
};

// The cards in rows as wide as fit (each at most 360 wide, 12 apart, width to height 1.05), scrolled vertically.
// Only the cards in view are painted.
class OrdersCardGrid : public QAbstractItemView {
    Q_OBJECT

public:
    static constexpr int maxCardWidth = 360;
    static constexpr int gap = 12;
    static constexpr double widthToHeight = 1.05;

    explicit OrdersCardGrid(QWidget* parent = nullptr);

    int columns() const;
    QSize cardSize() const;
    // A card button's rect in viewport coordinates; empty when the card does not offer it.
    QRect partRect(int row, OrdersCardDelegate::Part part) const;
    // How far a card's item lines are scrolled.
    int summaryOffset(int row) const { return m_summaryOffsets.value(row, 0); }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void updateGeometries() override;
    void reset() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRect contentRect(int row) const;
    int contentHeight() const;

    QHash<int, int> m_summaryOffsets;
};

// Home section 10, and the page of the orders side panel: the tabs of one day as cards, filtered by status and
// professional, searched locally and paged.
class OrdersPage : public QWidget {
    Q_OBJECT

public:
    static const std::vector<int>& pageSizes();

    explicit OrdersPage(QWidget* parent = nullptr);

    static StatusDisplay statusDisplay(const QString& status);
    static QColor statusColor(const QString& status);
    static QString relativeTime(const QDateTime& time);
    static QString formatCreatedAt(const QDateTime& time);
    static ItemsSummary itemsSummary(const Order& order);

    // 1-based, as stored (the page shown may be clamped until the next frame).
    int currentPage() const { return m_page; }
    int pageSize() const { return m_pageSize; }
    const std::optional<QString>& statusFilter() const { return m_status; }
    const std::optional<qint64>& professionalFilter() const { return m_professionalId; }
    const QDateTime& dayStart() const { return m_dayStart; }
    OrdersCardGrid* grid() const { return m_grid; }
    OrdersCardModel* cards() const { return m_cards; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildToolbar();
    void placeFilters();
    QWidget* buildListArea();
    void setTodayDate();
    void load();
    void rebuildList();
    void syncControls();
    // The controller reset the filters (after a new tab): the controls show what it loads now.
    void takeControllerFilters();
    void fillProfessionals();
    QCoro::Task<void> fetchProfessionals();
    void pickDay();
    void openNewTabDialog();
    QCoro::Task<void> openSale(qint64 saleId);
    void pay(const Order& order);

    QPointer<OrdersController> m_controller;
    std::vector<Professional> m_employees;
    std::optional<QString> m_status = QStringLiteral("OPEN");
    std::optional<qint64> m_professionalId;
    QDateTime m_dayStart;
    QDateTime m_dayEnd;
    int m_pageSize = 10;
    int m_page = 1;
    int m_shownPage = 1; // the stored page clamped to the pages there are

    QHBoxLayout* m_toolbarRow = nullptr;
    QHBoxLayout* m_secondRow = nullptr;
    QWidget* m_filters = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_statusBox = nullptr;
    QComboBox* m_professionalBox = nullptr;
    QLabel* m_dayLabel = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QComboBox* m_pageSizeBox = nullptr;
    QLabel* m_showing = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    OrdersCardGrid* m_grid = nullptr;
    OrdersCardModel* m_cards = nullptr;
};

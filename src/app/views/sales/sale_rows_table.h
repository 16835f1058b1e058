#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

class SalesCounterState;

// The sale rows as the table shows them; with no rows, three blank rows, the middle one saying so.
class SaleRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Code, Name, Price, Quantity, Discount, Subtotal, Actions, ColumnCount };
    enum Role {
        PointsRole = Qt::UserRole + 1, // the row's points, 0 for none
        ComboRole, // the row has a catalogue combo to show
        ActionsRole, // which actions the row offers (an Action mask)
        EmptyRole, // the "Nenhum Item Adicionado" row
    };
    enum Action { Courtesy = 1, DiscountAction = 2, Points = 4, Remove = 8, Permitted = 16 };

    static constexpr int nameLength = 30;
    static QString emptyText() { return QStringLiteral("Nenhum Item Adicionado"); }
    // "R$" and the amount with no symbol of its own.
    static QString moneyCell(double amount);

    explicit SaleRowsModel(SalesCounterState* state, QObject* parent = nullptr);

    // Built again from the state's rows; the right is looked up again.
    void rebuild();
    bool isEmptySale() const { return m_empty; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    SalesCounterState* m_state;
    bool m_empty = true;
    bool m_permitted = false;
};

// Paints the stepper, the points tag, the combo button and the actions, and finds what a point falls on.
class SaleRowsDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Part { None, Minus, Plus, Combo, Courtesy, DiscountAction, Points, Remove };

    static constexpr int iconSize = 23;
    // The rects of a cell's parts.
    static QRect minusRect(const QRect& cell);
    static QRect plusRect(const QRect& cell);
    static QRect comboRect(const QRect& cell, const QString& shownName, const QFont& font);
    // The actions the mask offers, right-aligned, in their order.
    static std::vector<std::pair<Part, QRect>> actionRects(const QRect& cell, int mask);
    static QString tipFor(Part part, bool permitted);

    using Handler = std::function<void(Part part, int row)>;
    SaleRowsDelegate(Handler handler, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    static Part partAt(const QModelIndex& index, const QRect& cell, const QPoint& point, const QFont& font);

private:
    Handler m_handler;
    Part m_pressed = Part::None;
    int m_pressedRow = -1;
};

// The rows table of the counter.
class SaleRowsTable : public QTableView {
    Q_OBJECT

public:
    static constexpr int rowHeight = 48;

    SaleRowsTable(SalesCounterState* state, SaleRowsDelegate::Handler handler, QWidget* parent = nullptr);
    SaleRowsModel* rowsModel() const { return m_model; }
    void rebuild();
    // Where a part of a table row is, in viewport coordinates (empty when the row does not offer it).
    QRect partRect(int row, SaleRowsDelegate::Part part) const;

private:
    SaleRowsModel* m_model;
};

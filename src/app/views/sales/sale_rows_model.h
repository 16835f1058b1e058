#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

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

    // Follows the state's rows; the right is looked up again. Only what differs from the rows shown is announced
    // (rows changed, inserted or removed), so the view keeps its current row; a sale that becomes or stops being
    // empty resets the model.
    void rebuild();
    bool isEmptySale() const { return m_empty; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // A row's cells and flags as last announced.
    struct Shown {
        QString cells[Actions];
        qint64 points = 0;
        bool combo = false;
        int actions = 0;
        // The amounts the money cells were written from (not compared: the cells are).
        double amounts[3] = {};
        bool operator==(const Shown& other) const;
    };
    // A row as shown; the money texts of `previous` are kept where its amounts are the same.
    Shown shownOf(int row, const Shown* previous) const;

    SalesCounterState* m_state;
    std::vector<Shown> m_shown;
    bool m_empty = true;
    bool m_permitted = false;
};

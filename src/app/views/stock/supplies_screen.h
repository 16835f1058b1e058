#pragma once

#include "app/models/supply.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QWidget>

#include <functional>
#include <vector>

class LabelledField;
class QLineEdit;
class QStackedWidget;
class QTableView;
class QVariantAnimation;

// The supplies as table rows: name, available, minimum, and the adjustment button's column.
class SuppliesTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn, AvailableColumn, MinimumColumn, AdjustColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setMaterials(std::vector<Supply> materials);
    const std::vector<Supply>& materials() const { return m_materials; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Supply> m_materials;
};

// The table's loading placeholder: ten rows of four bars under a moving sheen.
class SuppliesTableShimmer : public QFrame {
    Q_OBJECT

public:
    explicit SuppliesTableShimmer(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_sheen;
};

// The supplies table; "Ajuste" opens the adjustment dialog, which reloads through the reload operation.
class SuppliesTable : public QWidget {
    Q_OBJECT

public:
    explicit SuppliesTable(std::function<void()> reload, QWidget* parent = nullptr);

    void setMaterials(std::vector<Supply> materials);
    QTableView* table() const { return m_table; }
    SuppliesTableModel* model() const { return m_model; }

private:
    std::function<void()> m_reload;
    SuppliesTableModel* m_model;
    QTableView* m_table;
};

// The "NOVO INSUMO" dialog: name and the two whole quantities, checked on "CONFIRMAR".
class NewSupplyDialog : public QFrame {
    Q_OBJECT

public:
    explicit NewSupplyDialog(std::function<void()> onMaterialCreated, QWidget* parent = nullptr);

private:
    void confirm();

    std::function<void()> m_onMaterialCreated;
    LabelledField* m_name;
    LabelledField* m_available;
    LabelledField* m_minimum;
    // Set by the press that posts: the dialog is on its way out, and a second press in the same pass posts nothing.
    bool m_submitted = false;
};

// Home section 6: the supplies with their stock, a local name filter, new supplies and adjustments.
class SuppliesScreen : public QWidget {
    Q_OBJECT

public:
    explicit SuppliesScreen(QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    SuppliesTable* listView() const { return m_list; }
    QLineEdit* search() const { return m_search; }
    // 1000 ms later, loads again.
    void refreshTable();
    void fetchProducts();
    void filterProducts(const QString& text);

private:
    void setLoading(bool loading);
    void openNewMaterial();

    std::vector<Supply> m_allMaterials;
    bool m_loading = true;
    QLineEdit* m_search;
    QStackedWidget* m_body;
    SuppliesTableShimmer* m_shimmer;
    SuppliesTable* m_list;
};

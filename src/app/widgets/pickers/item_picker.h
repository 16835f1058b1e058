#pragma once

#include "app/helpers/item_rules.h"
#include "app/models/catalogue_item.h"
#include "app/widgets/pickers/item_catalogue_model.h"
#include "app/widgets/pickers/picker_dialog.h"
#include "platform/json.h"

#include <QButtonGroup>
#include <QString>

#include <functional>

class QListView;

// Finds a catalogue entry by name or code, narrowed by type. Sale mode (no pick callback): each entry has a
// quantity stepper and "Adicionar", which hands the sale row on and closes. Pick mode: a tap on an available
// entry hands the item to the callback and the picker stays open.
class ItemPicker : public PickerDialog {
    Q_OBJECT

public:
    using OnPick = std::function<void(const CatalogueItem&)>;
    using AddRow = std::function<void(Json)>;
    using ShowComboDetails = std::function<void(const CatalogueItem&)>;

    explicit ItemPicker(OnPick onPick = {}, QWidget* parent = nullptr);

    bool isPickMode() const { return bool(m_onPick); }
    // Sale mode: where a chosen row goes (the counter's addRow). Nothing happens to the row without it.
    void setAddRow(AddRow addRow) { m_addRow = std::move(addRow); }
    // Opens the combo's details over the picker.
    void setShowComboDetails(ShowComboDetails show) { m_showComboDetails = std::move(show); }

    QListView* listView() const { return m_view; }
    ItemCatalogueModel* model() const { return m_model; }
    QString selectedType() const { return m_type; }
    // "Todos", "Product", "Service" or "Combo"; filters again, also for the chip already selected.
    void setType(const QString& type);

    // What the parts of the shown entry at a row do.
    void decrement(int row);
    void increment(int row);
    void addToSale(int row);
    void tap(int row);
    void showComboDetails(int row);

protected:
    void startLoading() override;
    int applyFilter(const QString& query) override;
    int fullCount() const override;
    QString emptyText(const QString& typed) const override;

private:
    OnPick m_onPick;
    AddRow m_addRow;
    ShowComboDetails m_showComboDetails;
    ItemCatalogueModel* m_model;
    QListView* m_view;
    QButtonGroup* m_chips;
    QString m_type = QStringLiteral("Todos");
    bool m_added = false;
};

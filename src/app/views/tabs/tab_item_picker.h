#pragma once

#include "app/models/catalogue_item.h"

#include <QFrame>

#include <vector>

class QLineEdit;
class QListWidget;

// The edit dialog's item picker: the catalogue by name or id, items without stock greyed and refused. Closes
// its layer with the chosen item's position in the catalogue, or without a result.
class TabItemPicker : public QFrame {
    Q_OBJECT

public:
    static constexpr int firstShown = 50;
    static constexpr int searchShown = 80;

    explicit TabItemPicker(std::vector<CatalogueItem> catalog, QWidget* parent = nullptr);

    // Whether an item may be chosen: services always, products with stock, combos whose components all have it.
    static bool isSelectable(const CatalogueItem& item);
    static bool comboAvailable(const CatalogueItem& item);
    // "5.0", "2.5", "-" without a quantity.
    static QString availableText(const CatalogueItem& item);

    QLineEdit* searchEdit() const { return m_search; }
    QListWidget* list() const { return m_list; }
    // The catalogue positions of the rows shown, in order.
    const std::vector<int>& shown() const { return m_shown; }
    // The reaction to a tap on a row.
    void trySelect(int row);

private:
    void showMatching(const QString& text);
    void fillRows();

    std::vector<CatalogueItem> m_catalog;
    std::vector<int> m_shown;
    QLineEdit* m_search;
    QListWidget* m_list;
};

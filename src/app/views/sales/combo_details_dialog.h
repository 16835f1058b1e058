#pragma once

#include "app/models/catalogue_item.h"
#include "platform/ui/dialog_card.h"

#include <optional>

class QTableWidget;

// "Detalhes de <name>": the components of a combo with their picture, name, quantity and value.
class ComboDetailsDialog : public DialogCard {
    Q_OBJECT

public:
    explicit ComboDetailsDialog(const CatalogueItem& combo, QWidget* parent = nullptr);

    static void show(const CatalogueItem& combo);
    // The enlarged picture, over the dialog; a tap outside closes it.
    static void showImageDialog(const std::optional<QString>& address);
    // "R$ 1.234,50" for 1234.5 given as a number or as text.
    static QString valueText(const Json& amount);
    // "photo_url" as text; none when missing or null.
    static std::optional<QString> photoAddress(const Json& component);

    QTableWidget* table() const { return m_table; }

private:
    QTableWidget* m_table;
};

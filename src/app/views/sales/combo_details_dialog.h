#pragma once

#include "app/models/catalogue_item.h"
#include "platform/ui/dialog_card.h"

#include <QLabel>
#include <QPointer>

#include <optional>

class QTableWidget;

// A component's picture in the combo table: the default picture when it has none, nothing for an empty
// address, else the network picture (the default one when it cannot be had). A tap opens it enlarged.
class ComboThumbnail : public QLabel {
    Q_OBJECT

public:
    static constexpr int side = 50;
    explicit ComboThumbnail(std::optional<QString> address, QWidget* parent = nullptr);
    std::optional<QString> address() const { return m_address; }
    bool showsDefault() const { return m_default; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setDefault();
    std::optional<QString> m_address;
    bool m_default = false;
};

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

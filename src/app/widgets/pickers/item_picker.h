#pragma once

#include "app/models/catalogue_item.h"
#include "app/widgets/pickers/picker_dialog.h"
#include "platform/json.h"

#include <QAbstractListModel>
#include <QButtonGroup>
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>
#include <vector>

class QListView;
class ItemPicker;

// What the item picker decides about one catalogue entry.
namespace ItemRules {
// A combo is available when every component has some stock (absent counts as 0); one without components is.
bool comboAvailable(const CatalogueItem& item);
// The smallest of 999 and each component's stock cut to a whole number (absent counts as 0).
int comboCap(const CatalogueItem& item);
bool isAvailable(const CatalogueItem& item);
int initialQuantity(const CatalogueItem& item);
// Both false on an unavailable entry.
bool canDecrement(const CatalogueItem& item, int quantity);
bool canIncrement(const CatalogueItem& item, int quantity);
// The price text read as a number; 0 when absent or unreadable.
double price(const CatalogueItem& item);

struct Badge {
    QString text;
    QColor foreground;
    QColor background;
};
Badge typeBadge(const CatalogueItem& item);
// Stock for a product, availability for a combo, none for anything else.
std::optional<Badge> availabilityBadge(const CatalogueItem& item);

// The sale row the counter adds for this entry: the twelve keys of a new row, no points, no reason; the stock
// is 10.0 when the entry carries none.
Json saleRow(const CatalogueItem& item, int quantity);
} // namespace ItemRules

// The catalogue as fetched, narrowed by the search and the type chip; the quantity of every entry lives
// here, so it survives searches until the picker closes.
class ItemCatalogueModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ItemCatalogueModel(QObject* parent = nullptr);

    void setItems(std::vector<CatalogueItem> items);
    // Keeps the entries whose lower-cased name or id digits contain the lower-cased query, of the chip's type
    // ("Todos" for any), in the catalogue's order; returns how many.
    int filter(const QString& query, const QString& type);
    int allCount() const { return int(m_items.size()); }

    const CatalogueItem& itemAt(int row) const { return m_items[entry(row)].item; }
    int quantityAt(int row) const { return m_items[entry(row)].quantity; }
    void setQuantityAt(int row, int quantity);
    const QString& priceTextAt(int row) const { return m_items[entry(row)].priceText; }
    // The photo of the row's entry once it is loaded (null until then, or when it cannot be had); asks for
    // it the first time a row is drawn, so only rows that scroll into view load their photos.
    QPixmap photoAt(int row) const;
    bool photoFailedAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Entry {
        CatalogueItem item;
        QString foldedName;
        QString idText;
        QString priceText;
        int quantity = 0;
    };
    size_t entry(int row) const { return size_t(m_shown[size_t(row)]); }
    void requestPending();

    std::vector<Entry> m_items;
    std::vector<int> m_shown;
    mutable QHash<QString, QPixmap> m_photos; // null pixmap: could not be had
    mutable QSet<QString> m_pending;
    mutable bool m_requestScheduled = false;
};

// Paints one catalogue entry and finds which of its parts a point falls on.
class ItemRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Part { None, Row, Minus, Plus, Add, Combo };

    struct Geometry {
        QRect thumbnail;
        QRect text;
        QRect price;
        QRect minus;
        QRect quantity;
        QRect plus;
        QRect add;
        QRect combo; // combos in sale mode only
        QRect chevron; // pick mode only
    };

    static constexpr int rowHeight = 76;
    static Geometry geometry(const QRect& row, bool saleMode, bool isCombo);
    static Part partAt(const QRect& row, bool saleMode, bool isCombo, const QPoint& point);

    ItemRowDelegate(ItemPicker* picker, ItemCatalogueModel* model, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    // "Ver itens do combo" over a combo's button.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    static QString comboButtonTip() { return QStringLiteral("Ver itens do combo"); }

private:
    ItemPicker* m_picker;
    ItemCatalogueModel* m_model;
    int m_pressedRow = -1;
    Part m_pressedPart = Part::None;
};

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

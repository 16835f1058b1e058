#pragma once

#include "app/models/catalogue_item.h"

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// The catalogue as fetched, narrowed by the search and the type chip; the quantity of every entry lives
// here, so it survives searches until the picker closes.
class ItemCatalogueModel : public QAbstractListModel {
    Q_OBJECT

public:
    struct Entry {
        CatalogueItem item;
        QString foldedName;
        QString idText;
        QString priceText;
        QString codeText;
        int quantity = 0;
        mutable QString elidedName;
        mutable int elidedWidth = -1;
        mutable int elidedSerial = -1;
        mutable int codeAdvance = 0;
        mutable int codeSerial = -1;
    };

    explicit ItemCatalogueModel(QObject* parent = nullptr);

    // The entries of a fetched catalogue with the texts their rows filter on and show: plain work on what it is
    // given, so a large catalogue is made ready on a worker and only handed to the model.
    static std::vector<Entry> entriesOf(std::vector<CatalogueItem> items);
    void setEntries(std::vector<Entry> entries);
    // Keeps the entries whose lower-cased name or id digits contain the lower-cased query, of the chip's type
    // ("Todos" for any), in the catalogue's order; returns how many.
    int filter(const QString& query, const QString& type);
    int allCount() const { return int(m_items.size()); }

    const CatalogueItem& itemAt(int row) const { return m_items[entry(row)].item; }
    int quantityAt(int row) const { return m_items[entry(row)].quantity; }
    void setQuantityAt(int row, int quantity);
    const QString& priceTextAt(int row) const { return m_items[entry(row)].priceText; }
    // "#" and the id.
    const QString& codeTextAt(int row) const { return m_items[entry(row)].codeText; }
    // Kept per entry for the font serial and width they were measured with: a keystroke shows the same
    // entries again, and measuring them was most of a row's text cost.
    const QString& elidedNameAt(int row, const QFontMetrics& metrics, int width, int fontSerial) const;
    int codeAdvanceAt(int row, const QFontMetrics& metrics, int fontSerial) const;
    // The photo of the row's entry once it is loaded (null until then, or when it cannot be had); asks for
    // it the first time a row is drawn, so only rows that scroll into view load their photos.
    QPixmap photoAt(int row) const;
    bool photoFailedAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The same indexes as the base's, without its two virtual calls: a view lays the list out by asking for every
    // row's index, so a keystroke over the whole catalogue asks thousands of times.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    size_t entry(int row) const { return size_t(m_shown[size_t(row)]); }
    void requestPending();

    std::vector<Entry> m_items;
    std::vector<int> m_shown;
    mutable QHash<QString, QPixmap> m_photos; // null pixmap: could not be had
    mutable QSet<QString> m_pending;
    mutable bool m_requestScheduled = false;
    // What m_shown was last filtered by; unset while it shows the whole catalogue as set.
    bool m_filtered = false;
    QString m_filteredQuery;
    QString m_filteredType;
};

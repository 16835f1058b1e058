#pragma once

#include "app/models/product.h"
#include "app/views/stock/stock_table_model.h"
#include "platform/ui/theme.h"

#include <QColor>
#include <QHash>
#include <QPixmap>

#include <optional>
#include <vector>

// The products as rows of the paged table, with the photos as they arrive.
class ProductTableModel : public StockTableModel<Product> {
    Q_OBJECT

public:
    enum Column { NameColumn, AvailableColumn, MinimumColumn, PriceColumn, AdjustColumn, ColumnCount };
    enum class PhotoState { Loading, Ready, Failed };
    enum Role { PhotoStateRole = Qt::UserRole + 1, PhotoRole };

    explicit ProductTableModel(QObject* parent = nullptr);

    void setProducts(std::vector<Product> products) { setRecords(std::move(products)); }
    const std::vector<Product>& products() const { return records(); }
    // Fetches the photos of these rows that are not fetched yet.
    void loadPhotos(int firstRow, int rowCount);
    PhotoState photoState(const QString& address) const;
    QPixmap photo(const QString& address) const { return m_photos.value(address); }

    // "5.0": at least one fractional digit; "-" when the product carries no quantity.
    static QString availableText(const std::optional<double>& available);
    // "R$" and the amount with an empty symbol; an absent or unreadable price is 0.
    static QString priceText(const std::optional<QString>& amount);
    // The picture shown when a photo cannot be had.
    static QPixmap defaultPicture();
    // What a photo shows while it loads.
    static inline const QColor photoGrey = Theme::grey300; // grey 300

protected:
    QVariant cell(const Product& product, int column, int role) const override;

private:
    void photoArrived(const QString& address, const QPixmap& pixmap);

    QHash<QString, QPixmap> m_photos;
    QHash<QString, bool> m_asked; // true once answered
};

#pragma once

#include "app/models/product.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <vector>

class TablePager;
class QLineEdit;
class QTableView;

// The products as rows of the paged table, with the photos as they arrive.
class ProductTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn, AvailableColumn, MinimumColumn, PriceColumn, AdjustColumn, ColumnCount };
    enum class PhotoState { Loading, Ready, Failed };
    enum Role { PhotoStateRole = Qt::UserRole + 1, PhotoRole };

    using QAbstractTableModel::QAbstractTableModel;

    void setProducts(std::vector<Product> products);
    const std::vector<Product>& products() const { return m_products; }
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

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void photoArrived(const QString& address, const QPixmap& pixmap);

    std::vector<Product> m_products;
    QHash<QString, QPixmap> m_photos;
    QHash<QString, bool> m_asked; // true once answered
};

// The rows of one page of the source.
class ProductsPageModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setWindow(int firstRow, int rows);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_first = 0;
    int m_rows = 10;
};

// Paints the name cell: the 40 px photo (grey while it loads, the default picture when it fails), then the name.
class ProductNameDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QRect photoRect(const QRect& cell);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

Q_SIGNALS:
    void photoClicked(const QModelIndex& index);
};

// The enlarged photo: 80 % of the window each way, closed by a tap outside.
class ProductPhotoDialog : public QWidget {
    Q_OBJECT

public:
    ProductPhotoDialog(const QString& address, QSize box, QWidget* parent = nullptr);
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    bool m_answered = false;
};

// The paged products table, 10 rows a page.
class ProductsTable : public QWidget {
    Q_OBJECT

public:
    explicit ProductsTable(std::function<void()> reload, QWidget* parent = nullptr);

    void setProducts(std::vector<Product> products);
    ProductTableModel* source() const { return m_source; }
    ProductsPageModel* window() const { return m_window; }
    QTableView* table() const { return m_table; }
    TablePager* footer() const { return m_footer; }
    static ProductPhotoDialog* showImageDialog(const QString& address);

private:
    void showPage(int firstRow);

    std::function<void()> m_reload;
    ProductTableModel* m_source;
    ProductsPageModel* m_window;
    QTableView* m_table;
    TablePager* m_footer;
};

// Home section 7: the unit's products with photo, stock and price, a local name filter and adjustments.
class ProductsScreen : public QWidget {
    Q_OBJECT

public:
    explicit ProductsScreen(QWidget* parent = nullptr);

    ProductsTable* listView() const { return m_list; }
    QLineEdit* search() const { return m_search; }
    void fetchProducts();
    void filterProducts(const QString& text);
    // 3000 ms later, loads again.
    void refreshTable();

private:
    std::vector<Product> m_allProducts;
    QLineEdit* m_search;
    ProductsTable* m_list;
};

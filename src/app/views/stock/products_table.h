/*
 * Declares the widget that joins the product model, its page filter, the view and the pager.
 */
#pragma once

#include "app/models/product.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QTableView;

class ProductPhotoDialog;
class ProductTableModel;
class ProductsPageModel;
class TablePager;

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
    // firstRow counts source rows from zero, so 20 starts the third page of 10.
    void showPage(int firstRow);

    // Passed to each adjustment dialog as its callback; the table does not call it itself.
    std::function<void()> m_reload;
    ProductTableModel* m_source;
    // Its row numbers are relative to the page and must be mapped before indexing the products of
    // m_source.
    ProductsPageModel* m_window;
    QTableView* m_table;
    TablePager* m_footer;
};

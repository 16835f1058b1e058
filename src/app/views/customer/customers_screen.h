#pragma once

#include "app/models/customer.h"

#include <QAbstractListModel>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QWidget>

#include <vector>

class QLineEdit;
class QListView;
class QStackedWidget;

// The customers found, as cards.
class CustomerListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setCustomers(std::vector<Customer> customers);
    const std::vector<Customer>& customers() const { return m_customers; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Customer> m_customers;
};

// Paints a customer card: the initial, the name, CPF / phone / e-mail as stored, "Editar" and "Ver".
class CustomerCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The upper-case first character of the name, "?" without one.
    static QString initial(const std::optional<QString>& name);
    static QRect cardRect(const QRect& item);
    static QRect editRect(const QRect& item);
    static QRect viewRect(const QRect& item);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

Q_SIGNALS:
    void editClicked(int row);
    void viewClicked(int row);
};

// Home section 2: the customer register searched by name, CPF, phone or e-mail, from 3 characters on.
class CustomersScreen : public QWidget {
    Q_OBJECT

public:
    enum class State { Prompt, Loading, List, NoResult };

    explicit CustomersScreen(QWidget* parent = nullptr);

    State state() const;
    QLineEdit* searchField() const { return m_search; }
    QListView* list() const { return m_list; }
    CustomerListModel* model() const { return m_model; }

    void search(const QString& text);

private:
    void refresh();
    void openNew();
    void edit(int row);
    void view(int row);

    QString m_query;
    bool m_loading = false;
    bool m_searched = false;
    // Only the newest request may fill the list or clear the spinner.
    quint64 m_generation = 0;
    QLineEdit* m_search;
    QStackedWidget* m_states;
    QListView* m_list;
    CustomerListModel* m_model;
};

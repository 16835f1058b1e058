#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QListView;
class QStackedWidget;

class CustomerListModel;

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

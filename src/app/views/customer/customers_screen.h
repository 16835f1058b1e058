#pragma once

#include "platform/load_state.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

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
    QCoro::Task<void> load(QString query, LoadState::Ticket ticket);
    void openNew();
    void edit(int row);
    void view(int row);

    QString m_query;
    bool m_searched = false;
    // Only the newest search may fill the list or clear the spinner.
    LoadState m_load {LoadState::Phase::Shown};
    QLineEdit* m_search;
    QStackedWidget* m_states;
    QListView* m_list;
    CustomerListModel* m_model;
};

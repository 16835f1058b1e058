#pragma once

#include "app/models/customer.h"
#include "app/widgets/brand_card.h"
#include "platform/json.h"
#include "platform/load_state.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class OverlayLayer;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// Searches the back-end's customers as the operator types and reports one choice: a customer, or none (a
// counter sale). A customer without CPF or phone is completed in the customer form before it can be chosen.
class CustomerPicker : public BrandCard {
    Q_OBJECT

public:
    // No id: no customer ("VENDA BALCÃO").
    using OnSelected = std::function<void(std::optional<qint64> id, const QString& name)>;

    CustomerPicker(OnSelected onSelected, bool requireCpf, QWidget* parent = nullptr);

    // Opens the picker as a dialog over the window; nullptr without a window.
    static OverlayLayer* show(OnSelected onSelected, bool requireCpf);

    // Opens the customer form for that customer (none: a new one) and waits for the saved customer's map, or
    // none when it was closed without saving. Installed at start-up by the customer form; without one, a
    // customer is never completed or created here.
    using FormOpener
        = std::function<QCoro::Task<std::optional<Json>>(std::optional<Customer> customer, bool requireCpf)>;
    static void setFormOpener(FormOpener opener);

    enum class Body { Prompt, Loading, NoResult, List };
    Body shownBody() const;
    QLineEdit* searchEdit() const { return m_search; }
    const std::vector<Customer>& results() const { return m_results; }
    bool isLoading() const { return m_load.phase() == LoadState::Phase::Loading; }
    bool requireCpf() const { return m_requireCpf; }

    // What a tap on the card at this row does, and its "Editar".
    void choose(int row);
    void edit(int row);
    void createCustomer();
    void removeCustomer();

    static constexpr int maxWidth = 700;
    static constexpr double heightFraction = 0.82;
    static constexpr int minimumQuery = 3;

private:
    static FormOpener& formOpener();
    void search(const QString& text);
    QCoro::Task<void> searchTask(QString text, LoadState::Ticket ticket);
    QCoro::Task<void> editTask(std::optional<Customer> customer);
    // Reports the customer a closed form handed back; false when it handed back nothing.
    bool reportSaved(const std::optional<Json>& saved);
    void report(std::optional<qint64> id, const QString& name);
    void showBody();
    void rebuildList();
    QWidget* customerCard(int row);

    OnSelected m_onSelected;
    bool m_requireCpf;
    QLineEdit* m_search;
    QStackedWidget* m_pages;
    QWidget* m_loadingPage;
    QWidget* m_promptPage;
    QWidget* m_noResultPage;
    QLabel* m_noResultQuery;
    QScrollArea* m_listPage;
    QVBoxLayout* m_listLayout;

    QString m_query;
    std::vector<Customer> m_results;
    bool m_searched = false;
    bool m_reported = false;
    bool m_formOpen = false;
    // Each change of the text begins a request; a reply is shown only while it answers the latest.
    LoadState m_load {LoadState::Phase::Shown};
};

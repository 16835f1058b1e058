#pragma once

#include "app/controllers/sales_counter.h"
#include "app/helpers/sale_totals.h"
#include "app/models/cashier_check.h"
#include "app/models/cashier_position.h"
#include "app/models/catalogue_item.h"
#include "app/models/sale_row.h"
#include "app/models/tab.h"
#include "app/models/tab_import.h"
#include "platform/json.h"
#include "platform/load_state.h"

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TabsController;
class SalesCounterCashierCheck;
class SalesCounterImport;

// What one counter screen holds while a sale is built: the rows, the catalogue, the open-register check, the
// operator, professional and customer, and the source tab. No widgets: what it shows goes through Presenter.
class SalesCounterState : public SalesCounterLink {
    Q_OBJECT

public:
    // How the state reaches the screen; each may be left empty (nothing shows). showError defaults to the
    // error card; openCashier and showPosition default to SalesCounter's installed cashier dialogs.
    struct Presenter {
        std::function<void(const QString& message, const QString& title, const QString& details)> showError;
        std::function<void()> openCashier;
        std::function<void(std::vector<CashierPosition> position, std::vector<CashierCheck> check)> showPosition;
        std::function<void(const QStringList& names)> showUnavailable; // "Itens indisponíveis"
        std::function<void()> showStockAlert; // "Quantidade insuficiente no estoque!"
        std::function<void(const QString& message)> showAlert; // "Atenção" with "OK"
    };

    static constexpr int tilesShown = 11;

    explicit SalesCounterState(QObject* parent = nullptr);
    ~SalesCounterState() override;

    void setPresenter(Presenter presenter);
    // Registers the screen as the live counter and starts the catalogue request and the register check.
    void start();

    const std::vector<SaleRow>& rows() const { return m_rows; }
    // The rows as the payment dialog and the posting read them.
    Json rowsJson() const;
    const std::vector<CatalogueItem>& cardProducts() const { return m_cardProducts; }
    // The catalogue's load: the tiles wait under placeholders until it is shown; a failure shows its card.
    const LoadState& catalogueLoad() const { return m_catalogueLoad; }
    const std::vector<CashierCheck>& cashierCheck() const;
    const Json& customerDetails() const { return m_customerDetails; }

    std::optional<qint64> operatorId() const { return m_operatorId; }
    std::optional<QString> operatorName() const { return m_operatorName; }
    std::optional<QString> operatorPhoto() const { return m_operatorPhoto; }
    std::optional<qint64> professionalId() const { return m_professionalId; }
    std::optional<QString> professionalName() const { return m_professionalName; }
    std::optional<QString> professionalPhoto() const { return m_professionalPhoto; }
    std::optional<qint64> customerId() const { return m_customerId; }
    std::optional<QString> customerName() const { return m_customerName; }
    std::optional<QString> dailyNumber() const { return m_dailyNumber; }

    // Rows. Each change emits rowsChanged() once. A quantity that is not SaleRow::acceptableQuantity, alone or
    // added to the row it joins, adds nothing and answers false.
    bool addSaleRow(const QString& name, qint64 quantity, qint64 itemId, const QString& itemType, qint64 point,
        double amount, double available, qint64 courtesy, const QString& discountReason,
        std::optional<std::vector<Json>> items);
    // A catalogue tile asks for one unit; an unavailable item shows the stock alert instead.
    void tapItem(const CatalogueItem& item);
    static bool tileAvailable(const CatalogueItem& item);
    void increaseQuantity(int index);
    void decreaseQuantity(int index);
    // "Remover" confirmed: points back, the row out, a client courtesy's 10 designs back.
    void destroyRow(int index);
    bool canApplyPoints(int index) const;
    void applyPoints(int index);
    // The discount dialog's "Aplicar": points spent on the row go back first, then the typed value is the
    // row's whole discount.
    void setRowDiscount(int index, double discount, const QString& reason);
    // Turns the row into its courtesy item at no cost; with the client's designs, takes 10 of them. The
    // reason becomes the row's discount reason when it has none, so the sale item carries it.
    void applyCourtesy(int index, bool useClientBalance, const QString& reason = QString());
    // The designs the chosen customer has towards a courtesy (absent or unreadable: 0), and whether they pay
    // for one: a customer chosen and at least 10.
    qint64 designCount() const;
    bool clientCourtesyAllowed() const;
    static constexpr qint64 clientCourtesyDesigns = 10;
    // The first catalogue entry of the row's id and type, for the combo details.
    const CatalogueItem* catalogueEntryFor(int index) const;

    void handleSelectedOperator(qint64 id, const QString& name, const QString& photo);
    void handleSelectedProfessional(
        std::optional<qint64> id, std::optional<QString> name, std::optional<QString> photo);
    // False (with the "Atenção" alert) while a client-courtesy row is on the sale: its designs belong to the
    // customer already chosen. Otherwise the point discounts leave every row and the details load anew.
    bool handleSelectedCustomer(std::optional<qint64> id, std::optional<QString> name);
    // The source-tab badge's "Remover": forgets the tab and empties the sale.
    void removeSourceTab();

    // Totals over the rows: what the counter shows, and what the payment charges.
    SaleTotals totals() const;
    qint64 totalPriceCents() const;
    qint64 discountCents() const;
    qint64 totalCents() const;

    bool hasAccess(const QString& key);
    // Tabs of the tabs controller that are open and were updated today (local time).
    int openTabsToday() const;
    static int openTabsToday(const std::vector<Tab>& orders, const QDate& today);

    // "Campos obrigatórios": the message, or empty when nothing is missing.
    QString missingFieldsMessage() const;
    // The start-up check again when it failed; false (its card shown) when it fails again. A check still on its
    // way is awaited, not sent again.
    QCoro::Task<bool> ensureCashierCheck();
    // "POSIÇÃO DO CAIXA": a fresh check, then the position of the start-up check's register. Throws on failure.
    QCoro::Task<void> cashierPosition();

    // What an import's lines lack: the names of the lines the fresh catalogue cannot serve (empty when all can).
    static QStringList unavailableNames(
        const std::vector<TabImport::Line>& lines, const std::vector<CatalogueItem>& catalogue);
    static bool comboAvailable(const CatalogueItem* entry);

    // SalesCounterLink
    void addRow(Json row) override;
    void resetSale() override;
    std::optional<qint64> tabId() const override { return m_tabId; }
    // Whether the next sale posted here closes the source tab: only a sale holding that tab's rows does. The
    // source-tab badge shows exactly then.
    bool closesSourceTab() const;
    void forgetSourceTab() override;

Q_SIGNALS:
    void rowsChanged();
    // Operator, professional, customer, details, source tab or register check.
    void changed();
    void catalogueChanged();
    void openTabsChanged();
    // A tab import was taken over and its rows are on their way.
    void importTaken();
    void importFinished();
    // A register check answered or failed.
    void cashierCheckSettled();

private:
    // It sets the source tab and shows what the import lacks.
    friend class SalesCounterImport;

    QCoro::Task<void> fetchProducts(LoadState::Ticket ticket);
    QCoro::Task<void> fetchCustomerDetails(qint64 id, LoadState::Ticket ticket);
    // Any details on their way are for a customer no longer chosen.
    void dropCustomerDetails();
    void returnPoint(const SaleRow& row);
    void addToBalance(qint64 points);
    void stripPointDiscounts();
    void showError(const QString& message, const QString& title, const QString& details);
    bool validIndex(int index) const { return index >= 0 && size_t(index) < m_rows.size(); }

    Presenter m_presenter;
    std::vector<SaleRow> m_rows;
    std::vector<CatalogueItem> m_cardProducts;
    // The first entry of each id and type: the rows look their entry up at every change, over a catalogue that can
    // hold 100,000 entries.
    QHash<QPair<qint64, QString>, size_t> m_catalogueIndex;
    Json m_customerDetails = Json::object();
    std::optional<qint64> m_operatorId;
    std::optional<QString> m_operatorName;
    std::optional<QString> m_operatorPhoto;
    std::optional<qint64> m_professionalId;
    std::optional<QString> m_professionalName;
    std::optional<QString> m_professionalPhoto;
    std::optional<qint64> m_customerId;
    std::optional<QString> m_customerName;
    std::optional<qint64> m_tabId;
    std::optional<QString> m_dailyNumber;
    QPointer<TabsController> m_tabsController;
    LoadState m_catalogueLoad;
    LoadState m_customerLoad {LoadState::Phase::Shown};
    bool m_started = false;
    // After m_presenter, so they go first: the check reads it.
    std::unique_ptr<SalesCounterCashierCheck> m_cashierCheck;
    std::unique_ptr<SalesCounterImport> m_import;
};

#pragma once

#include "app/models/sale.h"

#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class OverlayLayer;
class QPushButton;
class QVBoxLayout;
class SalesController;

// The one dialog that shows a posted sale: people, times, items, payments, fiscal documents and, for a completed
// sale, its fiscal actions. Shows what it was given; never reloads the sale.
class SaleDetailsDialog : public QFrame {
    Q_OBJECT

public:
    // Takes the first sale of the list.
    explicit SaleDetailsDialog(std::vector<Sale> sales, QWidget* parent = nullptr);
    ~SaleDetailsDialog() override;

    // Shows the dialog over the screen; a tap outside closes it.
    static OverlayLayer* show(Sale sale);
    // Makes SalesController::showSaleDetails open this dialog.
    static void installPresenter();

    const Sale& sale() const { return m_sale; }

    // "R$ ", the money format's no-break space and the amount ("R$ \u00a01.234,56", "-R$ \u00a01,00"); empty where
    // Format::money has no text.
    static QString formatMoney(double amount);
    // (dd) ddddd-dddd for 11 digits, (dd) dddd-dddd for 10, else the text as stored.
    static QString formatPhone(const QString& text);
    // Local "dd/MM/yyyy HH:mm"; "-" when absent.
    static QString formatDateTime(const std::optional<QDateTime>& moment);
    // "dd/MM/yyyy" of the text read as a date-time, unconverted; "-" when absent or empty, the text when unreadable.
    static QString formatDay(const std::optional<QString>& text);
    // The first "hh:mm" in the text; "" when none.
    static QString hour(const std::optional<QString>& text);
    // The date-time as written back out: its own clock for a local time, UTC for one that carried a zone.
    static QString standardText(const QDateTime& moment);
    // The stored operator with that id; "" when none matches.
    static QString canceledByName(std::optional<qint64> employeeId);
    // The address "Consultar NFS-e" may open: http(s) with a host and no user-info; else none.
    static std::optional<QUrl> consultableUrl(const std::optional<QString>& link);

private:
    QWidget* buildHeader();
    QWidget* buildInfoColumn();
    QWidget* buildDetails();
    QWidget* buildItemsTable();
    QWidget* buildPaymentsTable();
    QWidget* buildFiscalCards();
    QWidget* buildFooter();
    QWidget* fiscalCard(bool nfce, bool withShare);
    void closeDialog();
    void share(bool nfce);
    // The button stays disabled while busy() says its operation is on its way.
    void holdWhile(QPushButton* button, std::function<bool()> busy);

    Sale m_sale;
    // Not a child: what it started goes on once this dialog is closed (see SalesController::deleteWhenIdle).
    QPointer<SalesController> m_controller;
};

#pragma once

#include "app/models/cashier.h"
#include "app/models/cashier_check.h"
#include "app/models/cashier_details.h"
#include "app/models/cashier_entry.h"
#include "app/models/cashier_position.h"
#include "app/models/category.h"
#include "app/models/financial_entry.h"
#include "app/models/item_per_professional.h"
#include "app/models/sale_per_professional.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <vector>

// The cash register, the day's financial entries and the two reports per professional.
// checkCashier, showCashier, getCashierPosition and getItemsPerProfessional give their one record as the only
// element of a list.
class CashierOperations {
public:
    static QCoro::Task<std::vector<Cashier>> getCashiers();
    // "cashier" is -1 when no register is open. Any refusal raises "Failed to load check cashiers".
    static QCoro::Task<std::vector<CashierCheck>> checkCashier();
    static QCoro::Task<std::vector<CashierDetails>> showCashier(qint64 cashierId);
    static QCoro::Task<std::vector<CashierPosition>> getCashierPosition(qint64 cashierId);
    static QCoro::Task<std::vector<CashierEntry>> getEntries(qint64 cashierId);
    static QCoro::Task<bool> postNewCashier(double startAmount);
    // On success the stored "cashierID" becomes null.
    static QCoro::Task<bool> postCloseCashier(qint64 cashierId, QString note, double deposit);
    static QCoro::Task<bool> postReopenCashier(qint64 cashierId);
    static QCoro::Task<bool> postNewStartAmount(qint64 cashierId, double startAmount);
    static QCoro::Task<std::vector<FinancialEntry>> getEntriesIndex(QDateTime date);
    // Always a cash entry ("Dinheiro"); operation is "C" (money in) or "D" (money out).
    static QCoro::Task<bool> postEntries(
        qint64 categoryId, QString note, qint64 cashierId, QString operation, double amount);
    // A refusal raises ApiError::Kind::False.
    static QCoro::Task<bool> cancelEntry(qint64 entryId);
    static QCoro::Task<std::vector<Category>> getCategories();
    static QCoro::Task<std::vector<SalePerProfessional>> getSalesPerProfessional(
        QDateTime startDate, QDateTime endDate);
    static QCoro::Task<std::vector<ItemPerProfessional>> getItemsPerProfessional(
        QDateTime startDate, QDateTime endDate);
};

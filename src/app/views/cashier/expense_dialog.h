#pragma once

#include "app/models/category.h"
#include "app/views/cashier/cashier_dialog_frame.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class BusySpinner;
class OverlayLayer;
class QComboBox;
class QPlainTextEdit;

// Posts an expense ("D") of a chosen category on the register of the entries dialog that opened it.
// Closes with true once the post is asked for.
class ExpenseDialog : public CashierDialogFrame {
    Q_OBJECT

public:
    explicit ExpenseDialog(qint64 cashierId, QWidget* parent = nullptr);

    static OverlayLayer* show(qint64 cashierId);

    bool isLoading() const { return m_loading; }
    const std::vector<Category>& categories() const { return m_categories; }

Q_SIGNALS:
    void categoriesLoaded();

private:
    QCoro::Task<void> fetchCategories();
    void submit();
    // A typed amount above zero.
    bool amountIsValid() const;
    void setCategoryError(const QString& text);

    qint64 m_cashierId;
    bool m_loading = true;
    std::vector<Category> m_categories;
    QLineEdit* m_amount;
    QPlainTextEdit* m_description = nullptr;
    QComboBox* m_category = nullptr;
    QFrame* m_categoryBox = nullptr;
    BusySpinner* m_spinner = nullptr;
    QLabel* m_amountError = nullptr;
    QLabel* m_categoryError = nullptr;
    QLabel* m_error = nullptr;
    // Set by the press that posts: the dialog is on its way out, and a second press in the same pass posts nothing.
    bool m_submitted = false;
};

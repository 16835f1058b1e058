/*
 * Shows a form for an amount, a category and an optional description, and sends them as a cash
 * entry on one register. The constructor builds the form with the category box hidden behind a
 * spinner, then starts fetchCategories, which fills the drop-down and swaps the spinner for the
 * box. submit checks amount and category and, when both pass, hands the entry to
 * CashEntriesController and closes with true. m_categories ties the two together: the drop-down's
 * rows are added in its order, and submit uses the chosen row as an index into it.
 */
#include "app/views/cashier/expense_dialog.h"

#include "app/controllers/cash_entries_controller.h"
#include "app/views/cashier/cashier_entry_fields.h"
#include "platform/async.h"
#include "platform/cents.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/navigator.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both variants select by the object name costCategoryBox, so the frame has to keep that name for
// either to apply. setCategoryError swaps the whole style sheet between them.
QString costCategoryBoxStyle(bool error)
{
    if (!error)
        return Theme::card(
            QStringLiteral("QFrame#costCategoryBox"), Theme::fieldFill, Theme::slate200, Theme::Radius::field);
    // A 2 px line, which Shape's border does not say.
    return Theme::rule(QStringLiteral("QFrame#costCategoryBox"),
        {.background = Theme::fieldFill,
            .radius = Theme::Radius::field,
            .more = QStringLiteral("border: 2px solid %1;").arg(Theme::css(Theme::formError))});
}

} // namespace

ExpenseDialog::ExpenseDialog(qint64 cashierId, QWidget* parent)
    : CashierDialogFrame(AppIcons::Icon::MinusCircle, QStringLiteral("Lançar Despesa"), 440, parent,
        {CashierEntryFields::debitDark, CashierEntryFields::debit})
    , m_cashierId(cashierId)
    , m_amount(new QLineEdit)
{
    setObjectName(QStringLiteral("costModal"));
    CashEntriesController::instance();

    body()->addWidget(TextStyle::label(QStringLiteral("Valor da despesa"), CashierDialogLook::captionStyle, this));
    m_amount->setObjectName(QStringLiteral("costAmountLineEdit"));
    body()->addWidget(CashierDialogLook::moneyBox(m_amount, this));
    m_amountError = CashierEntryFields::errorLabel(QStringLiteral("costAmountErrorLabel"), this);
    body()->addWidget(m_amountError);
    body()->addSpacing(6);

    body()->addWidget(TextStyle::label(QStringLiteral("Categoria"), CashierDialogLook::captionStyle, this));
    m_spinner = new BusySpinner(Theme::primary, 20, this);
    m_spinner->setObjectName(QStringLiteral("costCategorySpinner"));
    body()->addWidget(m_spinner, 0, Qt::AlignLeft);
    m_categoryBox = new QFrame(this);
    m_categoryBox->setObjectName(QStringLiteral("costCategoryBox"));
    m_categoryBox->setAttribute(Qt::WA_StyledBackground);
    m_categoryBox->setStyleSheet(costCategoryBoxStyle(false));
    auto* boxRow = new QHBoxLayout(m_categoryBox);
    boxRow->setContentsMargins(8, 4, 8, 4);
    m_category = new QComboBox(m_categoryBox);
    m_category->setObjectName(QStringLiteral("costCategoryComboBox"));
    m_category->setPlaceholderText(QStringLiteral("Selecione uma categoria"));
    m_category->setMinimumHeight(36);
    // A delegate that reads the style sheet, so the list that drops down has rows of a comfortable height;
    // the menu-like one of the base style packed them tight.
    m_category->setItemDelegate(new QStyledItemDelegate(m_category));
    m_category->setStyleSheet(QStringLiteral("QComboBox { border: none; background: transparent; }"
                                             "QComboBox QAbstractItemView { background: %4; border: 1px solid"
                                             " %1; outline: 0; padding: 4px 0; }"
                                             "QComboBox QAbstractItemView::item { min-height: 36px; padding-left: 12px;"
                                             " color: %2; }"
                                             "QComboBox QAbstractItemView::item:selected { background: %3;"
                                             " color: %2; }")
                                  .arg(Theme::css(Theme::coolGrey300), Theme::css(Theme::coolGrey800),
                                      Theme::css(Theme::hoverTint), Theme::css(Qt::white)));
    boxRow->addWidget(m_category);
    m_categoryBox->hide();
    body()->addWidget(m_categoryBox);
    m_categoryError = CashierEntryFields::errorLabel(QStringLiteral("costCategoryErrorLabel"), this);
    body()->addWidget(m_categoryError);
    body()->addSpacing(6);

    body()->addWidget(TextStyle::label(QStringLiteral("Descrição (opcional)"), CashierDialogLook::captionStyle, this));
    m_description = CashierEntryFields::noteField(QStringLiteral("Ex: Compra de material de limpeza..."),
        QStringLiteral("costDescriptionTextEdit"), Theme::primary, this);
    body()->addWidget(m_description);
    m_error = CashierEntryFields::errorLabel(QStringLiteral("costErrorLabel"), this);
    body()->addWidget(m_error);
    setFocusProxy(m_amount);

    QPushButton* cancel
        = CashierDialogLook::outlinedButton(QStringLiteral("Cancelar"), QStringLiteral("costCancelButton"), this);
    QPushButton* confirm = CashierDialogLook::filledButton(QStringLiteral("Confirmar"),
        QStringLiteral("costConfirmButton"), Theme::primary, this, AppIcons::Icon::CheckCircleOutline);
    footer()->addWidget(cancel);
    footer()->addStretch(1);
    footer()->addWidget(confirm);

    connect(cancel, &QPushButton::clicked, this, &CashierDialogFrame::closeDialog);
    connect(closeButton(), &QToolButton::clicked, this, &CashierDialogFrame::closeDialog);
    connect(confirm, &QPushButton::clicked, this, &ExpenseDialog::submit);
    // Once shown, the amount's message follows what is typed, as the category's does.
    connect(m_amount, &QLineEdit::textChanged, this, [this] {
        // Takes the message away as soon as the amount is valid but puts none up, so a half-typed
        // amount is not marked before submit has run.
        if (!m_amountError->text().isEmpty() && amountIsValid())
            CashierEntryFields::showError(m_amountError, QString());
    });
    connect(m_category, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means no choice, as when fetchCategories resets the drop-down, and leaves
        // the message as it is.
        if (index >= 0)
            setCategoryError(QString());
    });
    // Started last because the coroutine works on the spinner, the box and the drop-down, which
    // have to exist even if it runs on without suspending.
    spawn(fetchCategories());
}

OverlayLayer* ExpenseDialog::show(qint64 cashierId)
{
    return Navigator::instance().showDialog(new ExpenseDialog(cashierId));
}

// A failed request and an empty list end alike: m_categories is empty, the drop-down is disabled
// and submit refuses the form. The failure is logged and not shown.
QCoro::Task<void> ExpenseDialog::fetchCategories()
{
    // The dialog can be closed while the request runs, so up to the check of gone() the code works
    // on locals and touches no member.
    LifetimeGuard self {this};
    std::vector<Category> categories;
    bool ok = true;
    try {
        categories = co_await ApiService::getCategories();
    } catch (...) {
        Log::caught("Carregar categorias de despesa");
        ok = false;
    }
    if (self.gone())
        co_return;
    if (ok)
        m_categories = std::move(categories);
    m_loading = false;
    // Row n has to stay entry n of m_categories, since submit looks the id up by row; sorting the
    // drop-down alone would post a different category.
    for (const Category& category : m_categories)
        m_category->addItem(category.name, QVariant::fromValue(category.id));
    // Adding items to an empty drop-down can select the first one; with -1 the placeholder shows
    // and the operator has to choose.
    m_category->setCurrentIndex(-1);
    // Nothing to choose: the drop-down stays shut, and the form cannot pass.
    m_category->setEnabled(!m_categories.empty());
    m_spinner->hide();
    m_categoryBox->show();
    // Emitted once the flag, the list and the widgets are in their final state, so a receiver can
    // read isLoading() and categories() at once.
    Q_EMIT categoriesLoaded();
}

// Empty text brings back the plain border and clears the message; other text sets the error border
// and the message, so the two cannot disagree.
void ExpenseDialog::setCategoryError(const QString& text)
{
    m_categoryBox->setStyleSheet(costCategoryBoxStyle(!text.isEmpty()));
    CashierEntryFields::showError(m_categoryError, text);
}

bool ExpenseDialog::amountIsValid() const
{
    return Cents::fromReais(Format::readTypedMoney(m_amount->text())) > Cents();
}

void ExpenseDialog::submit()
{
    if (m_submitted)
        return;
    const double amount = Format::readTypedMoney(m_amount->text());
    const int index = m_category->currentIndex();
    const bool amountOk = amountIsValid();
    // With three categories rows 0 to 2 pass; -1, nothing chosen, fails before the cast to size_t.
    const bool categoryOk = index >= 0 && size_t(index) < m_categories.size();
    // Both messages are updated before the return, so a form with two mistakes shows both and a
    // corrected field loses its message.
    CashierEntryFields::showError(m_amountError, amountOk ? QString() : QStringLiteral("Informe um valor"));
    setCategoryError(categoryOk ? QString() : QStringLiteral("Selecione uma categoria"));
    if (!amountOk || !categoryOk)
        return;
    // Checked after the fields and before m_submitted is set, so the dialog stays open and the
    // button keeps working.
    if (!CashierEntryFields::isCashierId(m_cashierId)) {
        CashierEntryFields::showError(m_error, CashierEntryFields::noCashierText());
        return;
    }
    m_submitted = true;
    CashEntriesController::instance().create(m_categories[size_t(index)].id, m_description->toPlainText().trimmed(),
        m_cashierId, QStringLiteral("D"), amount);
    closeWithResult(true);
}

/*
 * Shows the employees as a searchable grid of cards and opens the password dialog for the chosen
 * one. startLoading() fetches the professionals, everyEmployee() turns them into entries for the
 * model, and the filter and count hooks read that model. A click or keyboard activation goes
 * through pick() to OperatorPasswordDialog, which on success calls markOperator() and closes the
 * picker.
 */
#include "app/views/sales/operator_picker.h"

#include "app/controllers/application_controller.h"
#include "app/views/sales/operator_password_dialog.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
#include "app/widgets/pickers/person_card_delegate.h"
#include "app/widgets/pickers/person_card_grid.h"
#include "app/widgets/shimmer_placeholder.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

#include <QListView>

namespace {
constexpr int operatorPickerMaxWidth = 860;
constexpr double operatorPickerHeightFraction = 0.85;
constexpr int operatorAvatarSide = 72;
// Cards as tall as 1/0.82 of their width; the hint is that of the widest card.
constexpr PersonCardLook operatorCardLook {operatorAvatarSide, 195, 1.0 / 0.82, true};
} // namespace

// The grid and the delegate get the same look, so the cells laid out and the cards painted agree
// in size. The delegate is a child of the view and must be built after it.
OperatorPicker::OperatorPicker(OnSelected onSelected, QWidget* parent)
    : PickerDialog(AppIcons::icon(AppIcons::Icon::Person, Qt::white, 26), QStringLiteral("Selecionar Operador"),
        QStringLiteral("Buscar por nome ou usuário..."), parent)
    , m_onSelected(std::move(onSelected))
    , m_model(new NamedEntryModel(true, this))
    , m_view(new PersonCardGrid(operatorCardLook, this))
    , m_delegate(new PersonCardDelegate(operatorCardLook, m_view))
{
    setObjectName(QStringLiteral("modalOperator"));
    setCountNouns(QStringLiteral(" operador"), QStringLiteral(" operadores"));
    setEmptyIcon(DialogIcons::icon(DialogIcons::Icon::PersonSearch, Theme::grey400, 64));
    setPlaceholder(new ShimmerPlaceholder(ShimmerPlaceholder::Shape::Cards, 10, this));
    // Set before anything is loaded, so the current operator's card is marked from its first
    // painting.
    m_delegate->setMarkedId(ApplicationController().getOperatorId());
    m_view->setObjectName(QStringLiteral("operatorListView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setCursor(Qt::PointingHandCursor);
    setList(m_view);
    addCloseFooter();
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex& index) { pick(index.row()); });
    connect(m_view, &QListView::activated, this, [this](const QModelIndex& index) { pick(index.row()); });
    setSizeLimits(operatorPickerMaxWidth, operatorPickerHeightFraction);
}

OverlayLayer* OperatorPicker::show(OnSelected onSelected)
{
    return Navigator::instance().showDialog(new OperatorPicker(std::move(onSelected)));
}

// A missing name, username or avatar becomes an empty string, while the id may stay absent. An
// empty avatar later makes the password dialog draw the initial at once.
std::vector<NamedEntry> OperatorPicker::everyEmployee(const std::vector<Professional>& employees)
{
    std::vector<NamedEntry> entries;
    entries.reserve(employees.size());
    for (const Professional& employee : employees) {
        entries.push_back(NamedEntry {employee.id, employee.name.value_or(QString()),
            employee.username.value_or(QString()), employee.avatarUrl.value_or(QString())});
    }
    return entries;
}

std::optional<qint64> OperatorPicker::currentOperatorId() const { return m_delegate->markedId(); }

void OperatorPicker::markOperator(qint64 id)
{
    m_delegate->setMarkedId(id);
    // The mark lives in the delegate and not in the model, so no model signal would repaint the
    // cards.
    m_view->viewport()->update();
}

void OperatorPicker::pick(int row)
{
    // The row counts within the filtered list, and this method is public, so a row outside that
    // list is ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    Navigator::instance().showDialog(new OperatorPasswordDialog(m_model->entryAt(row), this), DialogOptions::fixed());
}

void OperatorPicker::startLoading()
{
    // Without a result the model keeps the entries it has.
    fetch<std::vector<Professional>>(
        ApiService::getProfessionals(), [this](std::optional<std::vector<Professional>> employees) {
            if (employees)
                m_model->setEntries(everyEmployee(*employees));
        });
}

int OperatorPicker::applyFilter(const QString& query) { return m_model->filter(query); }

int OperatorPicker::fullCount() const { return int(m_model->entries().size()); }

// Nothing typed means that there are no employees at all; otherwise the search found none.
QString OperatorPicker::emptyText(const QString& typed) const
{
    return typed.isEmpty() ? QStringLiteral("Nenhum operador cadastrado")
                           : QStringLiteral("Nenhum operador encontrado");
}

/*
 * Loads the employees when the dialog is first shown, keeps the professionals among them and
 * reports the one that is picked. The base class drives the order: startLoading fetches, the
 * result goes into the model, and then the count line and the filter read that model. Clicks and
 * activations both end in pick, which reports at most one choice and closes the card.
 */
#include "app/widgets/pickers/professional_picker.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
#include "app/widgets/pickers/person_card_delegate.h"
#include "app/widgets/pickers/person_card_grid.h"
#include "app/widgets/shimmer_placeholder.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

#include <QListView>

namespace {
constexpr int professionalMaxWidth = 860;
constexpr double professionalHeightFraction = 0.85;
} // namespace

ProfessionalPicker::ProfessionalPicker(OnSelected onSelected, QWidget* parent)
    : PickerDialog(AppIcons::icon(AppIcons::Icon::People, Qt::white, 26), QStringLiteral("Selecionar Profissional"),
        QStringLiteral("Buscar por nome ou usuário..."), parent)
    , m_onSelected(std::move(onSelected))
    , m_model(new NamedEntryModel(true, this))
    , m_view(new PersonCardGrid(PersonCardLook {}, this))
{
    setObjectName(QStringLiteral("modalProfessional"));
    setCountNouns(QStringLiteral(" profissional"), QStringLiteral(" profissionais"));
    setEmptyIcon(DialogIcons::icon(DialogIcons::Icon::PersonSearch, Theme::grey400, 64));
    setPlaceholder(new ShimmerPlaceholder(ShimmerPlaceholder::Shape::Cards, 10, this));
    m_view->setObjectName(QStringLiteral("professionalListView"));
    m_view->setModel(m_model);
    // The grid sizes the cells by its look and the delegate draws by its own, so both are given
    // the same one.
    m_view->setItemDelegate(new PersonCardDelegate(PersonCardLook {}, m_view));
    m_view->setCursor(Qt::PointingHandCursor);
    setList(m_view);
    addCloseFooter();
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex& index) { pick(index.row()); });
    connect(m_view, &QListView::activated, this, [this](const QModelIndex& index) { pick(index.row()); });
    setSizeLimits(professionalMaxWidth, professionalHeightFraction);
}

std::vector<NamedEntry> ProfessionalPicker::professionalsOnly(const std::vector<Professional>& employees)
{
    std::vector<NamedEntry> entries;
    for (const Professional& employee : employees) {
        // The comparison is exact, so a profile in another letter case is left out.
        if (employee.profile != QStringLiteral("PROFESSIONAL"))
            continue;
        // Absent texts become empty strings, which the model takes as no avatar and nothing to
        // search.
        entries.push_back(NamedEntry {employee.id, employee.name.value_or(QString()),
            employee.username.value_or(QString()), employee.avatarUrl.value_or(QString())});
    }
    return entries;
}

QString ProfessionalPicker::initialOf(const QString& name) { return PersonCardDelegate::initialOf(name); }

void ProfessionalPicker::pick(int row)
{
    // The row counts the cards shown after filtering. One tap can raise both clicked and
    // activated, so the flag lets only the first through.
    if (m_picked || row < 0 || row >= m_model->rowCount())
        return;
    m_picked = true;
    // A copy, so the texts handed to the callback stay valid even if it changes the model's
    // entries.
    const NamedEntry entry = m_model->entryAt(row);
    if (m_onSelected)
        m_onSelected(entry.id.value_or(0), entry.name, entry.avatarUrl);
    closeCard();
}

void ProfessionalPicker::startLoading()
{
    fetch<std::vector<Professional>>(
        ApiService::getProfessionals(), [this](std::optional<std::vector<Professional>> employees) {
            // After a failed load the model stays empty, and the filter that follows brings up the
            // empty state.
            if (employees)
                m_model->setEntries(professionalsOnly(*employees));
        });
}

int ProfessionalPicker::applyFilter(const QString& query) { return m_model->filter(query); }

int ProfessionalPicker::fullCount() const { return int(m_model->entries().size()); }

QString ProfessionalPicker::emptyText(const QString& typed) const
{
    // An empty query matches every entry, so finding nothing with an empty field means that the
    // list itself is empty.
    if (typed.isEmpty())
        return QStringLiteral("Nenhum profissional cadastrado");
    return QStringLiteral("Nenhum profissional encontrado para \"") + typed + QLatin1Char('"');
}

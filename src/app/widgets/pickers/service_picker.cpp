/*
 * Offers the services for picking by tap. The fetched services are sorted by lower-cased name and
 * handed to one model, which the list view shows and the search text filters, so a view row is
 * also a model row. A click or an activation ends in pick(), which reports the id and name through
 * the callback and then closes the card.
 */
#include "app/widgets/pickers/service_picker.h"

#include "app/widgets/dialog_icons.h"
#include "app/widgets/pickers/service_row_delegate.h"
#include "app/widgets/shimmer_placeholder.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

#include <QListView>

#include <algorithm>

namespace {
constexpr int serviceMaxWidth = 560;
constexpr double serviceHeightFraction = 0.85;
} // namespace

ServicePicker::ServicePicker(OnSelected onSelected, QWidget* parent)
    : PickerDialog(DialogIcons::icon(DialogIcons::Icon::Leaf, Qt::white, 26), QStringLiteral("Selecionar Serviço"),
        QStringLiteral("Buscar por nome do serviço..."), parent)
    , m_onSelected(std::move(onSelected))
    , m_model(new NamedEntryModel(false, this))
    , m_view(new QListView(this))
{
    setObjectName(QStringLiteral("modalService"));
    setCountNouns(QStringLiteral(" serviço"), QStringLiteral(" serviços"));
    setEmptyIcon(DialogIcons::icon(DialogIcons::Icon::SearchOff, Theme::grey400, 64));
    setPlaceholder(new ShimmerPlaceholder(ShimmerPlaceholder::Shape::Rows, 6, this));
    m_view->setObjectName(QStringLiteral("serviceListView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new ServiceRowDelegate(m_view));
    // Holds because ServiceRowDelegate gives the same size for every row; rows of differing
    // heights would be laid out wrongly.
    m_view->setUniformItemSizes(true);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setMouseTracking(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setCursor(Qt::PointingHandCursor);
    setList(m_view);
    addCloseFooter();
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex& index) { pick(index.row()); });
    // One tap can raise both clicked and activated on some platforms; m_picked lets only the first
    // through.
    connect(m_view, &QListView::activated, this, [this](const QModelIndex& index) { pick(index.row()); });
    setSizeLimits(serviceMaxWidth, serviceHeightFraction);
}

std::vector<NamedEntry> ServicePicker::sortedByName(const std::vector<Service>& services)
{
    std::vector<NamedEntry> entries;
    entries.reserve(services.size());
    // A service without a name gets an empty one, which sorts ahead of the rest. The stable sort
    // below keeps "Corte" and "corte", equal once lower-cased, in the order they came.
    for (const Service& service : services)
        entries.push_back(NamedEntry {service.id, service.name.value_or(QString()), QString(), QString()});
    // QString's own order compares UTF-16 code units, which is the order asked for.
    std::stable_sort(entries.begin(), entries.end(),
        [](const NamedEntry& a, const NamedEntry& b) { return a.name.toLower() < b.name.toLower(); });
    return entries;
}

void ServicePicker::pick(int row)
{
    if (m_picked || row < 0 || row >= m_model->rowCount())
        return;
    // Set before the callback runs, so a second signal arriving meanwhile reports nothing.
    m_picked = true;
    // A copy, still valid if the callback changes the model. A missing id is reported as 0.
    const NamedEntry entry = m_model->entryAt(row);
    if (m_onSelected)
        m_onSelected(entry.id.value_or(0), entry.name);
    closeCard();
}

void ServicePicker::startLoading()
{
    fetch<std::vector<Service>>(ApiService::getServices(), [this](std::optional<std::vector<Service>> services) {
        // Without a result the model keeps the entries it had.
        if (services)
            m_model->setEntries(sortedByName(*services));
    });
}

int ServicePicker::applyFilter(const QString& query) { return m_model->filter(query); }

int ServicePicker::fullCount() const { return int(m_model->entries().size()); }

QString ServicePicker::emptyText(const QString& typed) const
{
    if (typed.isEmpty())
        return QStringLiteral("Nenhum serviço cadastrado");
    return QStringLiteral("Nenhum serviço encontrado para \"") + typed + QLatin1Char('"');
}

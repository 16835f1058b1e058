/*
 * Holds the catalogue as two parallel structures: the entries in fetched order, and a list of
 * positions into them that makes up the visible rows. entriesOf prepares the texts beforehand,
 * setEntries swaps them in and shows everything, and filter then rewrites the positions while the
 * entries stay where they are. Row accessors go from a visible row through the positions to its
 * entry, so a row number is good until the next filter or setEntries. Text measurements and photos
 * are filled in lazily while rows are painted, which is why const methods change mutable state.
 */
#include "app/widgets/pickers/item_catalogue_model.h"

#include "app/helpers/item_rules.h"
#include "app/widgets/pickers/picker_dialog.h"
#include "platform/format.h"
#include "platform/off_thread.h"
#include "platform/ui/network_image.h"

#include <QTimer>

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

namespace {
// Must stay equal to itemsAllTypes and the starting m_type in ItemPicker; otherwise filter would
// compare the word with item types as if it were one.
const QString catalogueAllTypes = QStringLiteral("Todos");
constexpr size_t entriesFreedOnTheSpot = 2000;
} // namespace

ItemCatalogueModel::ItemCatalogueModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

// An item with id 42 gets idText "42" and codeText "#42"; without an id they are empty and "#".
std::vector<ItemCatalogueModel::Entry> ItemCatalogueModel::entriesOf(std::vector<CatalogueItem> items)
{
    std::vector<Entry> entries(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        Entry& entry = entries[i];
        entry.item = std::move(items[i]);
        // Bound after the move: items[i] has been emptied by now, so the texts must be read from
        // the entry's own copy.
        const CatalogueItem& item = entry.item;
        entry.foldedName = PickerDialog::folded(item.name.value_or(QString()));
        entry.idText = item.id ? QString::number(*item.id) : QString();
        entry.priceText
            = ItemRules::priceUnreadable(item) ? QStringLiteral("—") : Format::money(ItemRules::price(item));
        entry.codeText = QLatin1Char('#') + entry.idText;
        entry.quantity = ItemRules::initialQuantity(item);
    }
    return entries;
}

// Quantities, elided names and the filter start over with the new entries, while m_photos is kept,
// so addresses already answered are not requested again.
void ItemCatalogueModel::setEntries(std::vector<Entry> entries)
{
    beginResetModel();
    // The entries replaced may be many: they are freed off the GUI thread.
    if (m_items.size() >= entriesFreedOnTheSpot)
        OffThread::queue([replaced = std::make_shared<std::vector<Entry>>(std::move(m_items))] {});
    m_items = std::move(entries);
    m_shown.resize(m_items.size());
    std::iota(m_shown.begin(), m_shown.end(), 0);
    m_filtered = false;
    endResetModel();
}

// Compares with foldedName as it stands, so the query must already be folded the same way. Going
// from "12" to "123" rechecks just the shown rows; going back to "12" rescans, because entries
// dropped earlier may match again.
int ItemCatalogueModel::filter(const QString& query, const QString& type)
{
    // Typing on at the end of the same search only narrows it: the entries shown are the only ones that can still
    // match. Anything else (a Backspace, another chip) goes over the whole catalogue.
    const bool narrowing = m_filtered && type == m_filteredType && query.contains(m_filteredQuery);
    // An id is digits, a minus at most: a query with anything else can only be in a name.
    const bool mayBeId
        = std::all_of(query.cbegin(), query.cend(), [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'-'; });
    const bool anyType = type == catalogueAllTypes;
    const auto matches = [&](const Entry& entry) {
        if (!anyType && entry.item.itemType != type)
            return false;
        return query.isEmpty() || entry.foldedName.contains(query) || (mayBeId && entry.idText.contains(query));
    };
    beginResetModel();
    if (narrowing) {
        m_shown.erase(
            std::remove_if(m_shown.begin(), m_shown.end(), [&](int i) { return !matches(m_items[size_t(i)]); }),
            m_shown.end());
    } else {
        m_shown.clear();
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (matches(m_items[i]))
                m_shown.push_back(int(i));
        }
    }
    m_filtered = true;
    m_filteredQuery = query;
    m_filteredType = type;
    endResetModel();
    return int(m_shown.size());
}

// Stores the quantity unchecked; ItemPicker asks ItemRules before calling this. The row must be a
// shown one.
void ItemCatalogueModel::setQuantityAt(int row, int quantity)
{
    m_items[entry(row)].quantity = quantity;
    Q_EMIT dataChanged(index(row), index(row));
}

const QString& ItemCatalogueModel::elidedNameAt(int row, const QFontMetrics& metrics, int width, int fontSerial) const
{
    const Entry& e = m_items[entry(row)];
    // A serial of -1 marks an entry not measured yet; the delegate's serials start at 0, so the
    // first call measures.
    if (e.elidedWidth != width || e.elidedSerial != fontSerial) {
        e.elidedName = metrics.elidedText(e.item.name.value_or(QString()), Qt::ElideRight, width);
        e.elidedWidth = width;
        e.elidedSerial = fontSerial;
    }
    return e.elidedName;
}

int ItemCatalogueModel::codeAdvanceAt(int row, const QFontMetrics& metrics, int fontSerial) const
{
    const Entry& e = m_items[entry(row)];
    if (e.codeSerial != fontSerial) {
        e.codeAdvance = metrics.horizontalAdvance(e.codeText);
        e.codeSerial = fontSerial;
    }
    return e.codeAdvance;
}

QPixmap ItemCatalogueModel::photoAt(int row) const
{
    const std::optional<QString>& address = m_items[entry(row)].item.photoUrl;
    if (!address || address->isEmpty())
        return QPixmap();
    // Presence in m_photos means the address was answered, even if with a null pixmap, so a failed
    // photo is not asked for again on later paints.
    auto it = m_photos.constFind(*address);
    if (it != m_photos.constEnd())
        return *it;
    // Asked while painting: the loader may answer at once, so the request waits for the event loop.
    m_pending.insert(*address);
    if (!m_requestScheduled) {
        m_requestScheduled = true;
        QTimer::singleShot(0, const_cast<ItemCatalogueModel*>(this), &ItemCatalogueModel::requestPending);
    }
    return QPixmap();
}

bool ItemCatalogueModel::photoFailedAt(int row) const
{
    const std::optional<QString>& address = m_items[entry(row)].item.photoUrl;
    if (!address || address->isEmpty())
        return true;
    auto it = m_photos.constFind(*address);
    return it != m_photos.constEnd() && it->isNull();
}

void ItemCatalogueModel::requestPending()
{
    m_requestScheduled = false;
    // The set is taken out before the loop, so an address added by a paint during a load goes into
    // a fresh set and a new timer instead of changing the one being walked.
    const QSet<QString> pending = std::exchange(m_pending, {});
    for (const QString& address : pending) {
        if (m_photos.contains(address))
            continue;
        NetworkImageLoader::instance().load(address, this, [this, address](const QPixmap& photo) {
            m_photos.insert(address, photo);
            // Rows are searched by address when the photo arrives, since a filter may have moved
            // them since the request and several entries can share one photo.
            for (size_t row = 0; row < m_shown.size(); ++row) {
                if (m_items[size_t(m_shown[row])].item.photoUrl == address)
                    Q_EMIT dataChanged(index(int(row)), index(int(row)));
            }
        });
    }
}

QModelIndex ItemCatalogueModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= int(m_shown.size()))
        return QModelIndex();
    return createIndex(row, 0);
}

int ItemCatalogueModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

QVariant ItemCatalogueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    // The delegate paints from the row accessors, so this role just gives the plain name to
    // whatever else asks the model.
    if (role == Qt::DisplayRole)
        return itemAt(index.row()).name.value_or(QString());
    return QVariant();
}

/*
 * Keeps the whole list of entries and shows a subset of it through m_shown, which holds positions
 * in m_entries. setEntries replaces the data, folds the search texts and requests the photos;
 * filter rebuilds m_shown alone. The folded texts run parallel to m_entries, so they share its
 * positions and not the row numbers. Photos are kept by address and survive both calls.
 */
#include "app/widgets/pickers/named_entry_model.h"

#include "app/widgets/pickers/picker_dialog.h"
#include "platform/ui/network_image.h"

NamedEntryModel::NamedEntryModel(bool searchUsername, QObject* parent)
    : QAbstractListModel(parent)
    , m_searchUsername(searchUsername)
{
}

void NamedEntryModel::setEntries(std::vector<NamedEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_names.clear();
    m_usernames.clear();
    m_shown.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        m_names.push_back(PickerDialog::folded(m_entries[i].name));
        m_usernames.push_back(PickerDialog::folded(m_entries[i].username));
        m_shown.push_back(int(i));
    }
    endResetModel();
    // Requested after the reset has ended, so that a photo's dataChanged refers to finished rows.
    for (const NamedEntry& entry : m_entries) {
        // A known address is not requested again, even when its stored pixmap is null.
        if (entry.avatarUrl.isEmpty() || m_avatars.contains(entry.avatarUrl))
            continue;
        const QString address = entry.avatarUrl;
        NetworkImageLoader::instance().load(address, this, [this, address](const QPixmap& photo) {
            m_avatars.insert(address, photo);
            // The rows are looked up on arrival, because a filter may have moved them since the
            // request and several entries may share one address.
            for (size_t row = 0; row < m_shown.size(); ++row) {
                if (m_entries[size_t(m_shown[row])].avatarUrl == address)
                    Q_EMIT dataChanged(index(int(row)), index(int(row)), {AvatarRole, AvatarStateRole});
            }
        });
    }
}

int NamedEntryModel::filter(const QString& query)
{
    beginResetModel();
    m_shown.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // The query must already be folded like the stored texts; an empty one matches every
        // entry.
        if (m_names[i].contains(query) || (m_searchUsername && m_usernames[i].contains(query)))
            m_shown.push_back(int(i));
    }
    endResetModel();
    return int(m_shown.size());
}

int NamedEntryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

QVariant NamedEntryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const NamedEntry& entry = entryAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entry.name;
    case AvatarRole:
        return m_avatars.value(entry.avatarUrl);
    case IdRole:
        return entry.id ? QVariant(*entry.id) : QVariant();
    case AvatarStateRole:
        if (entry.avatarUrl.isEmpty())
            return NoAvatar;
        if (!m_avatars.contains(entry.avatarUrl))
            return AvatarLoading;
        // A null pixmap means that the load ended without a photo, so the card shows the initial
        // instead of waiting on.
        return m_avatars.value(entry.avatarUrl).isNull() ? NoAvatar : AvatarShown;
    default:
        return QVariant();
    }
}

#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>
#include <QString>

#include <optional>
#include <vector>

// The people and services the pickers list, reduced to what they show and search.
struct NamedEntry {
    std::optional<qint64> id;
    QString name; // empty when absent
    QString username; // searched by the professional picker
    QString avatarUrl; // empty when absent
};

// A filtered list of named entries; the view shows `shown`, in the order of the whole list.
class NamedEntryModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        AvatarRole = Qt::UserRole + 1, // the photo once it arrived, else a null pixmap
        AvatarStateRole, // an AvatarState
        IdRole, // the entry's id, invalid when it has none
    };
    enum AvatarState { NoAvatar, AvatarLoading, AvatarShown };

    explicit NamedEntryModel(bool searchUsername, QObject* parent = nullptr);

    void setEntries(std::vector<NamedEntry> entries);
    const std::vector<NamedEntry>& entries() const { return m_entries; }
    const NamedEntry& entryAt(int row) const { return m_entries[size_t(m_shown[size_t(row)])]; }
    // Keeps the entries whose lower-cased name (or user name) contains the query; returns how many.
    int filter(const QString& query);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    bool m_searchUsername;
    std::vector<NamedEntry> m_entries;
    std::vector<QString> m_names; // lower-cased once
    std::vector<QString> m_usernames; // lower-cased once
    std::vector<int> m_shown;
    // Photos by address; a null pixmap for one that could not be had.
    QHash<QString, QPixmap> m_avatars;
};

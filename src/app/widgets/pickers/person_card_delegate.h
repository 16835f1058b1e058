#pragma once

#include <QStyledItemDelegate>

#include <optional>

// How a grid of person cards looks: the avatar's side and the card's height, fixed or a share of its width.
struct PersonCardLook {
    int avatarSide = 64;
    int tileHeight = 150; // used when heightPerWidth is 0
    double heightPerWidth = 0.0;
    bool avatarRing = false; // a light grey ring around the avatar
};

// A card of a NamedEntryModel row: the photo (or the initial) in a circle and up to two lines of name. The card
// of the marked id gets a tinted background, a brand border and a green check at the avatar.
class PersonCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit PersonCardDelegate(PersonCardLook look, QObject* parent = nullptr);

    void setMarkedId(std::optional<qint64> id) { m_markedId = id; }
    std::optional<qint64> markedId() const { return m_markedId; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Up to two lines of the width, the second ending in an ellipsis when the name goes on.
    static QStringList nameLines(const QString& text, const QFont& font, int width);
    // The first character of the name upper-cased, "?" for an empty name.
    static QString initialOf(const QString& name);

private:
    PersonCardLook m_look;
    std::optional<qint64> m_markedId;
};

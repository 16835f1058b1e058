#pragma once

#include "app/views/tabs/tab_card_look.h"

#include <QFont>
#include <QHash>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <utility>
#include <vector>

// Paints a tab card; its buttons are hit-tested from the same rects it paints them in. The shapes (card, pill,
// buttons, item-line stripes) come from QPixmapCache and the elided texts from a cache per width, so a keystroke
// or a scroll step paints mostly from memory.
class TabsCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Part { None, Sale, Details, Pay };

    // Where things sit in a card of that rect.
    struct Layout {
        QRect card;
        QRect summary; // the item lines' area, scrolled inside the card
        std::vector<std::pair<Part, QRect>> buttons;
    };
    static Layout layoutFor(const QRect& card, const QModelIndex& index);
    static constexpr int summaryRowHeight = 22;
    static constexpr int summaryMoreHeight = 20;
    // The height the item lines need.
    static int summaryHeight(const ItemsSummary& summary);

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

Q_SIGNALS:
    void saleClicked(int row);
    void detailsClicked(int row);
    void payClicked(int row);

private:
    enum class FontSlot { Title, People, Total, ItemsTitle, Button, Pill, Narrow };
    const QFont& font(FontSlot slot) const;
    QString elided(const QString& text, FontSlot slot, int width) const;
    int advance(const QString& text, FontSlot slot) const;

    const QFont m_titleFont = tabsFont(15, QFont::Bold);
    const QFont m_peopleFont = tabsFont(12);
    const QFont m_totalFont = tabsFont(14, QFont::DemiBold);
    const QFont m_itemsTitleFont = tabsFont(12, QFont::DemiBold);
    const QFont m_buttonFont = tabsButtonFont();
    const QFont m_pillFont = tabsFont(12, QFont::DemiBold);
    const QFont m_narrowFont = tabsFont(11); // a long line in a narrow card
    // Keyed by font, width and text; dropped whole when it grows past a few pages of cards.
    mutable QHash<QString, QString> m_elided;
    mutable QHash<QString, int> m_advances;
    QPersistentModelIndex m_pressed;
    Part m_pressedPart = Part::None;
};

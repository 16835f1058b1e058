#pragma once

#include "app/widgets/painted_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QRect>
#include <QStyledItemDelegate>

#include <optional>

class ItemCatalogueModel;
class ItemPicker;

// Paints one catalogue entry and finds which of its parts a point falls on.
class ItemRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Part { None, Row, Minus, Plus, Add, Combo };

    struct Geometry {
        QRect thumbnail;
        QRect text;
        QRect price;
        QRect minus;
        QRect quantity;
        QRect plus;
        QRect add;
        QRect combo; // combos in sale mode only
        QRect chevron; // pick mode only
    };

    static constexpr int rowHeight = 76;
    static Geometry geometry(const QRect& row, bool saleMode, bool isCombo);
    static Part partAt(const QRect& row, bool saleMode, bool isCombo, const QPoint& point);

    ItemRowDelegate(ItemPicker* picker, ItemCatalogueModel* model, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    // "Ver itens do combo" over a combo's button.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    static QString comboButtonTip() { return QStringLiteral("Ver itens do combo"); }

private:
    // The row's fonts, made once per font of the view; serial tells the model's kept texts apart.
    struct Fonts {
        QFont base;
        QFont name;
        QFont small;
        QFont price;
        QFont add;
        QFontMetrics nameMetrics;
        QFontMetrics smallMetrics;
        int serial;
    };
    const Fonts& fontsFor(const QFont& base) const;
    int smallAdvance(const QString& text) const;

    ItemPicker* m_picker;
    ItemCatalogueModel* m_model;
    int m_pressedRow = -1;
    Part m_pressedPart = Part::None;
    mutable std::optional<Fonts> m_fonts;
    mutable QHash<QString, int> m_advances; // badge texts in the small font
    mutable PaintedText m_texts; // every text of the rows, laid out once
};

#pragma once

#include "platform/ui/theme.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QStyledItemDelegate>

#include <optional>

// Paints a customer card: the initial, the name, CPF / phone / e-mail as stored, "Editar" and "Ver".
class CustomerCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The grey of the card's details, which the screen's empty states are written in too.
    static inline const QColor grey = Theme::textMuted;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The upper-case first character of the name, "?" without one.
    static QString initial(const std::optional<QString>& name);
    static QRect cardRect(const QRect& item);
    static QRect editRect(const QRect& item);
    static QRect viewRect(const QRect& item);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

Q_SIGNALS:
    void editClicked(int row);
    void viewClicked(int row);

private:
    // The card's fonts, made once per font of the view.
    struct Fonts {
        QFont base;
        QFont initial;
        QFont name;
        QFont detail;
        QFont button;
        QFontMetrics nameMetrics;
        QFontMetrics detailMetrics;
    };
    const Fonts& fontsFor(const QFont& base) const;
    // Names cut to the width they were cut for, and the details' widths: a new search mostly shows them again.
    QString elidedName(const QString& name, int width) const;
    int detailAdvance(const QString& text) const;

    mutable std::optional<Fonts> m_fonts;
    mutable QHash<QString, QString> m_elided;
    mutable int m_elidedWidth = -1;
    mutable QHash<QString, int> m_advances;
};

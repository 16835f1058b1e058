#pragma once

#include "app/widgets/app_icons.h"

#include <QAbstractButton>
#include <QColor>

// One line of the home page's drawer: a section entry, a group header or an entry inside a group.
class HomeDrawerItem : public QAbstractButton {
    Q_OBJECT

public:
    enum class Kind { Entry, Group, Child };
    // The drawer's width; an item is as wide.
    static constexpr int drawerWidth = 304;

    HomeDrawerItem(Kind kind, AppIcons::Icon icon, const QString& text, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // Half opacity; a dimmed entry that selects a section does nothing.
    bool isDimmed() const { return m_dimmed; }
    void setDimmed(bool dimmed);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // Text turns grey as well when dimmed ("Vendas", "Comandas", "Clientes").
    void setGreyWhenDimmed(bool grey) { m_greyWhenDimmed = grey; }
    // The title alone at half opacity (an entry whose right is missing).
    bool isTitleFaded() const { return m_titleFaded; }
    void setTitleFaded(bool faded);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    QColor textColor() const;
    qreal iconOpacity() const;
    qreal titleOpacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Kind m_kind;
    AppIcons::Icon m_icon;
    bool m_dimmed = false;
    bool m_selected = false;
    bool m_greyWhenDimmed = false;
    bool m_titleFaded = false;
    bool m_expanded = false;
    bool m_hovered = false;
};

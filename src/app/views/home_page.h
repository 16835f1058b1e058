#pragma once

#include "app/widgets/app_icons.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;

// One line of the home page's drawer: a section entry, a group header or an entry inside a group.
class HomeDrawerItem : public QAbstractButton {
    Q_OBJECT

public:
    enum class Kind { Entry, Group, Child };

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

// The shell of every signed-in screen: the app bar in the unit's colour, the drawer gated by the access
// rights and the network, the body showing one section by index, and the status bar at the bottom.
class HomePage : public QWidget {
    Q_OBJECT

public:
    // Index 0 to 10 picks a section; any other index shows the change-password view.
    explicit HomePage(int index, QWidget* parent = nullptr);
    ~HomePage() override;

    int selectedIndex() const { return m_selectedIndex; }
    QWidget* sectionView() const { return m_section; }
    bool isOnline() const { return m_online; }
    QWidget* footerSlot() const { return m_footerSlot; }

    bool isDrawerOpen() const;
    void openDrawer();
    void closeDrawer();

    // Switches to the section after checking the right that guards it; without it, the red snackbar.
    void onItemTapped(int index);

    // The app bar's colour from the unit's "primary_color": "#" becomes "0xff" and the text is read as
    // a number whose low 32 bits are ARGB; absent, empty or unreadable gives RGB 66, 118, 160.
    static QColor primaryColorFrom(const QString& text);
    // Black over a background whose relative luminance is above 0.179, white otherwise.
    static QColor iconColorFor(const QColor& background);

    static constexpr const char* deniedText = "Você não tem permissão para acessar esta página";

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class Offline {
        Acts,     // works as online
        Dimmed,   // half opacity; a section entry does nothing
        Disabled, // disabled colour, ignores taps
        Unchanged // group header that keeps its look
    };
    struct Entry {
        HomeDrawerItem* item = nullptr;
        int section = -1;        // the section it selects, -1 for none
        QString showRight;       // shown only with this right (empty: always)
        QString enableRight;     // enabled only with this right (empty: always)
        Offline offline = Offline::Acts;
        HomeDrawerItem* group = nullptr; // the group header it sits under
        std::function<void()> action;    // what a tap does besides selecting a section
    };

    QWidget* buildAppBar();
    void buildDrawer();
    Entry& addEntry(HomeDrawerItem::Kind kind, AppIcons::Icon icon, const QString& text, const QString& name,
        HomeDrawerItem* group = nullptr);
    void placeDrawer();
    void refreshAppBar();
    void showLogo(const QString& logoUrl);
    void refreshDrawer();
    void tap(const Entry& entry);
    void showSection(int index);
    void recheckSection();
    void onAccessesWritten();
    void setOnline(bool online);
    void openChangePassword();
    QCoro::Task<void> signOut();
    static void showDenied();

    int m_selectedIndex = 0;
    bool m_online = true;
    bool m_maximised = false;
    bool m_refreshQueued = false;
    bool m_signingOut = false;

    QFrame* m_appBar = nullptr;
    QToolButton* m_menuButton = nullptr;
    QLabel* m_logo = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QPointer<QWidget> m_section;
    QWidget* m_footerSlot = nullptr;
    QWidget* m_scrim = nullptr;
    QFrame* m_drawer = nullptr;
    QVBoxLayout* m_drawerLayout = nullptr;
    std::vector<Entry> m_entries;
    std::function<void()> m_stopListening;
};

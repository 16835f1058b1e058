#pragma once

#include "app/views/home/home_sections.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/home_drawer_item.h"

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

    static constexpr const char* deniedText = "Você não tem permissão para acessar esta página";

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Offline = HomeSections::Offline;
    struct Entry {
        HomeDrawerItem* item = nullptr;
        int section = -1; // the section it selects, -1 for none
        QString showRight; // shown only with this right (empty: always)
        QString enableRight; // enabled only with this right (empty: always)
        Offline offline = Offline::Acts;
        HomeDrawerItem* group = nullptr; // the group header it sits under
        std::function<void()> action; // what a tap does besides selecting a section
    };

    QWidget* buildAppBar();
    void buildDrawer();
    Entry& addEntry(HomeDrawerItem::Kind kind, AppIcons::Icon icon, const QString& text, const QString& name,
        HomeDrawerItem* group = nullptr);
    // The drawer entry of a section, from the sections table.
    Entry& addSection(int index, HomeDrawerItem* group = nullptr);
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
    // Until this event time, presses on the page are the rest of the double click that closed the drawer.
    quint64 m_holdPressesUntil = 0;
    QVBoxLayout* m_drawerLayout = nullptr;
    std::vector<Entry> m_entries;
    std::function<void()> m_stopListening;
};

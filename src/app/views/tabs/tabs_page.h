#pragma once

#include "app/models/professional.h"
#include "app/models/tab.h"
#include "app/views/tabs/tab_card_look.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class TabsCardGrid;
class TabsCardModel;
class TabsController;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

// Home section 10, and the page of the orders side panel: the tabs of one day as cards, filtered by status and
// professional, searched locally and paged.
class TabsPage : public QWidget {
    Q_OBJECT

public:
    static const std::vector<int>& pageSizes();

    explicit TabsPage(QWidget* parent = nullptr);

    // The card rules, kept here for the page's callers.
    static StatusDisplay statusDisplay(const QString& status);
    static QColor statusColor(const QString& status);
    static QString relativeTime(const QDateTime& time);
    static QString formatCreatedAt(const QDateTime& time);
    static ItemsSummary itemsSummary(const Tab& order);

    // 1-based, as stored (the page shown may be clamped until the next frame).
    int currentPage() const { return m_page; }
    int pageSize() const { return m_pageSize; }
    const std::optional<QString>& statusFilter() const { return m_status; }
    const std::optional<qint64>& professionalFilter() const { return m_professionalId; }
    const QDateTime& dayStart() const { return m_dayStart; }
    TabsCardGrid* grid() const { return m_grid; }
    TabsCardModel* cards() const { return m_cards; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildToolbar();
    void placeFilters();
    QWidget* buildListArea();
    void setTodayDate();
    void load();
    void rebuildList();
    void syncControls();
    // The controller reset the filters (after a new tab): the controls show what it loads now.
    void takeControllerFilters();
    void fillProfessionals();
    QCoro::Task<void> fetchProfessionals();
    void pickDay();
    void openNewTabDialog();
    QCoro::Task<void> openSale(qint64 saleId);
    void pay(const Tab& order);

    QPointer<TabsController> m_controller;
    std::vector<Professional> m_employees;
    std::optional<QString> m_status = QStringLiteral("OPEN");
    std::optional<qint64> m_professionalId;
    QDateTime m_dayStart;
    QDateTime m_dayEnd;
    int m_pageSize = 10;
    int m_page = 1;
    int m_shownPage = 1; // the stored page clamped to the pages there are

    QHBoxLayout* m_toolbarRow = nullptr;
    QHBoxLayout* m_secondRow = nullptr;
    QWidget* m_filters = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_statusBox = nullptr;
    QComboBox* m_professionalBox = nullptr;
    QLabel* m_dayLabel = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QComboBox* m_pageSizeBox = nullptr;
    QLabel* m_showing = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    TabsCardGrid* m_grid = nullptr;
    TabsCardModel* m_cards = nullptr;
};

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringMatcher>

#include <array>
#include <optional>
#include <vector>

// One item of a tab. Filled by the tab mappers from the back-end's tab items; no JSON form of its own.
struct TabItem {
    std::optional<qint64> id; // the tab item's own id
    QString name;
    qint64 quantity = 0;
    std::optional<double> price; // unit price
    std::optional<QString> itemType; // "Product", "Service", "Combo"
    std::optional<qint64> itemId; // the catalogue item
};

// The typed text of a tab search, folded and made ready to be looked for in many tabs: once per keystroke.
struct TabSearchNeedle {
    explicit TabSearchNeedle(const QString& search);

    QString text;
    QStringMatcher matcher;
};

// The fields a tab is searched on, each folded to lower case, one after the other, and where each ends: a keystroke
// then folds only the typed text, and a match never runs from one field into the next.
struct TabSearchText {
    QString text;
    std::array<qsizetype, 6> ends {};

    // Whether one field holds the needle; an empty needle is held by every tab.
    bool contains(const TabSearchNeedle& needle) const;
};

// A tab ("comanda") as the tabs screens show it. Filled by the tab mappers; no JSON form of its own.
struct Tab {
    QString id = QStringLiteral("-"); // the back-end's id as text
    QString dailyNumber = QStringLiteral("-");
    QString note;
    QString status; // "OPEN", "DONE", "CANCELED"
    double total = 0.0;
    QDateTime updatedAt;
    std::vector<TabItem> items;
    std::optional<QString> customerName;
    std::optional<QString> professionalName;
    std::optional<qint64> customerId;
    std::optional<qint64> professionalId;
    std::optional<qint64> saleId; // the sale that closed the tab

    // The searched fields folded as foldSearchText() last found them. Whoever changes one of those fields folds again
    // (the tab mappers, and the names put on the tabs later).
    TabSearchText searchText;

    bool isOpen() const;
    void foldSearchText();
    // Empty text matches every tab; otherwise a lower-case contains match over the daily number, note, status,
    // customer and professional names and the sale id. The text is not trimmed. Folds the fields as they are now;
    // over many tabs, make the needle once and ask searchText.
    bool matchesFilter(const QString& search) const;
};

// The searched texts of a list of tabs laid end to end: a keystroke over 100,000 tabs then reads one block of memory
// instead of a string a tab. Made again whenever the list or one of its searched fields changes.
class TabSearchIndex {
public:
    void rebuild(const std::vector<Tab>& orders);
    // The positions in orders (the list it was made from) of the tabs matching the needle, in list order; the same
    // tabs as Tab::searchText.contains() finds.
    std::vector<size_t> matching(const std::vector<Tab>& orders, const TabSearchNeedle& needle) const;

private:
    QString m_text;
    std::vector<qsizetype> m_starts; // where each tab's text starts, and the end of the last
};

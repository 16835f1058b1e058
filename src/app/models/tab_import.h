#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// A tab handed over to the sales counter: who it was for, its badge and its lines. Its map form uses the keys
// "customerId", "customerName", "professionalId", "professionalName", "tabId", "dailyNumber" and "items". Read
// leniently: a value missing or of another kind is none, and the counter tells such a tab apart before it adds
// a row.
struct TabImport {
    // One line: "name", "quantity", "price", "id", "type", "point", "courtesy", "discountReason", "available",
    // "items" (a combo's components).
    struct Line {
        std::optional<QString> name;
        std::optional<qint64> quantity;
        std::optional<double> price;
        std::optional<qint64> id;
        std::optional<QString> type;
        std::optional<qint64> point;
        std::optional<qint64> courtesy;
        std::optional<QString> discountReason;
        double available = 0.0;
        std::optional<std::vector<Json>> items;
        bool itemsReadable = true; // "items" absent, null, or a list of objects
        // The catalogue's price, taken for a line without one, is present but no sane amount: not sold. Not in
        // the map form.
        bool priceUnreadable = false;

        // Every value a counter row needs, of its kind.
        bool complete() const;
    };

    std::optional<qint64> customerId;
    std::optional<QString> customerName;
    std::optional<qint64> professionalId;
    std::optional<QString> professionalName;
    std::optional<qint64> tabId;
    std::optional<QString> dailyNumber;
    std::vector<Line> lines;
    bool linesReadable = true; // "items" a list of objects

    // Whether every line can become a counter row.
    bool linesComplete() const;

    Json toJson() const;
    // Anything that is no map reads as an empty tab.
    static TabImport fromJson(const Json& import);
};

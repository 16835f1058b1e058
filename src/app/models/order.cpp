/*
 * Answers whether a tab is open and whether it matches a search. The searched fields are
 * lower-cased and joined into one text, with the end of each field kept so that a match cannot run
 * across two fields.
 */
#include "app/models/order.h"

#include <algorithm>
#include <iterator>

namespace {

OrderSearchText foldedFields(const Order& order)
{
    const QString fields[] = {
        order.dailyNumber,
        order.note,
        order.status,
        order.customerName.value_or(QString()),
        order.professionalName.value_or(QString()),
        order.saleId ? QString::number(*order.saleId) : QString(),
    };
    OrderSearchText folded;
    for (size_t i = 0; i < std::size(fields); ++i) {
        folded.text += fields[i].toLower();
        // Running ends: fields "12", "" and "open" give 2, 2 and 6.
        folded.ends[i] = folded.text.size();
    }
    folded.text.squeeze();
    return folded;
}

} // namespace

bool OrderSearchText::contains(const QString& needle) const
{
    if (needle.isEmpty())
        return true;
    qsizetype from = 0;
    // With those ends, "2o" is found at 1 but would end at 3, past its field's end of 2, so the
    // search moves on one character.
    while ((from = text.indexOf(needle, from)) >= 0) {
        // The field the match starts in must hold all of it.
        const qsizetype end = *std::upper_bound(ends.begin(), ends.end() - 1, from);
        if (from + needle.size() <= end)
            return true;
        ++from;
    }
    return false;
}

bool Order::isOpen() const { return status == QLatin1String("OPEN"); }

void Order::foldSearchText() { searchText = foldedFields(*this); }

bool Order::matchesFilter(const QString& search) const
{
    if (search.isEmpty())
        return true;
    return foldedFields(*this).contains(OrderSearchText::foldedNeedle(search));
}

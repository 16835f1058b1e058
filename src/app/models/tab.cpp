/*
 * Searches tabs by text. The searched fields of a tab are lowered and joined into one string with
 * the end of each field noted, and TabSearchIndex joins those strings again for a whole list.
 * Folding has to come first and rebuild second, because the index copies searchText as it finds
 * it. Both searches use the noted ends to reject a match that crosses a field border.
 */
#include "app/models/tab.h"

#include <algorithm>
#include <iterator>

namespace {

TabSearchText foldedFields(const Tab& order)
{
    const QString fields[] = {
        order.dailyNumber,
        order.note,
        order.status,
        order.customerName.value_or(QString()),
        order.professionalName.value_or(QString()),
        order.saleId ? QString::number(*order.saleId) : QString(),
    };
    TabSearchText folded;
    for (size_t i = 0; i < std::size(fields); ++i) {
        folded.text += fields[i].toLower();
        // Measured after lowering, since that can change a string's length. "12" and "Ana" give
        // "12ana" with ends 2 and 5; an empty field repeats the previous end.
        folded.ends[i] = folded.text.size();
    }
    folded.text.squeeze();
    return folded;
}

} // namespace

// The matcher is built from the lowered text, which works because text is declared before matcher
// and so is initialised first.
TabSearchNeedle::TabSearchNeedle(const QString& search)
    : text(search.toLower())
    , matcher(text)
{
}

bool TabSearchText::contains(const TabSearchNeedle& needle) const
{
    const qsizetype size = needle.text.size();
    if (size == 0)
        return true;
    qsizetype from = 0;
    // One character is found faster on its own than through the matcher's skip table.
    while ((from = size == 1 ? text.indexOf(needle.text.front(), from) : needle.matcher.indexIn(text, from)) >= 0) {
        // The field the match starts in must hold all of it.
        const qsizetype end = *std::upper_bound(ends.begin(), ends.end() - 1, from);
        // For "12ana" with ends 2 and 5, the needle "2a" matches at 1, but its field ends at 2 and
        // 1 + 2 = 3, so it is refused. The search then resumes one character on, as a later match
        // may overlap this one.
        if (from + size <= end)
            return true;
        ++from;
    }
    return false;
}

bool Tab::isOpen() const { return status == QLatin1String("OPEN"); }

void Tab::foldSearchText() { searchText = foldedFields(*this); }

bool Tab::matchesFilter(const QString& search) const
{
    if (search.isEmpty())
        return true;
    return foldedFields(*this).contains(TabSearchNeedle(search));
}

void TabSearchIndex::rebuild(const std::vector<Tab>& orders)
{
    qsizetype size = 0;
    for (const Tab& order : orders)
        size += order.searchText.text.size();
    m_text.clear();
    m_text.reserve(size);
    m_starts.clear();
    m_starts.reserve(orders.size() + 1);
    for (const Tab& order : orders) {
        m_starts.push_back(m_text.size());
        m_text += order.searchText.text;
    }
    // The extra last entry gives the final tab an end too, and lets matching() step to the next
    // start without a special case.
    m_starts.push_back(m_text.size());
}

std::vector<size_t> TabSearchIndex::matching(const std::vector<Tab>& orders, const TabSearchNeedle& needle) const
{
    std::vector<size_t> found;
    const qsizetype size = needle.text.size();
    // Only the number of tabs is compared, so a list whose texts changed but whose length did not
    // needs rebuild() first. An empty needle also goes this way and matches every tab.
    if (m_starts.size() != orders.size() + 1 || size == 0) {
        // Not made from this list: each tab on its own.
        for (size_t i = 0; i < orders.size(); ++i) {
            if (orders[i].searchText.contains(needle))
                found.push_back(i);
        }
        return found;
    }
    qsizetype from = 0;
    auto first = m_starts.begin();
    while ((from = size == 1 ? m_text.indexOf(needle.text.front(), from) : needle.matcher.indexIn(m_text, from)) >= 0) {
        // The tab the match starts in, and the field there, must hold all of it.
        first = std::upper_bound(first, m_starts.end(), from) - 1;
        const size_t tab = size_t(first - m_starts.begin());
        const qsizetype start = *first;
        const std::array<qsizetype, 6>& ends = orders[tab].searchText.ends;
        // The ends count from the tab's own start. With texts "12ana" and "7bia" the starts are 0,
        // 5, 9; "bi" is found at 6, which is 1 within the second tab, whose field ends at 5 + 4 =
        // 9, so it fits.
        const qsizetype end = start + *std::upper_bound(ends.begin(), ends.end() - 1, from - start);
        if (from + size <= end) {
            found.push_back(tab);
            // Jumping to the next tab's start lists a tab once, however many matches it holds, and
            // keeps the result in list order.
            from = *(first + 1);
        } else {
            ++from;
        }
    }
    return found;
}

#pragma once

#include <QtGlobal>

// The page of a list that is shown: how many pages there are, the page (1-based, clamped to them) and its rows
// as [first, end).
struct PageSlice {
    int pages = 0;
    int shown = 1;
    int first = 0;
    int end = 0;
};

namespace Paging {
// The pages `count` rows fill in pages of `pageSize`; an empty list, or one without a page size, still has its
// one page.
int pageCount(qint64 count, int pageSize);
// `count` rows (at least one) in pages of `pageSize`, page `page` asked for.
PageSlice slice(int count, int pageSize, int page);
} // namespace Paging

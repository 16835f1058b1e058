/*
 * Does the page arithmetic for a list: slice clamps the requested page to what pageCount allows,
 * then turns it into row bounds.
 */
#include "app/helpers/paging.h"

int Paging::pageCount(qint64 count, int pageSize)
{
    if (count <= 0 || pageSize <= 0)
        return 1;
    // Adding pageSize - 1 rounds the division up: 21 rows by 10 give 30 / 10 = 3 pages, while 20
    // rows give 29 / 10 = 2.
    return int((count + pageSize - 1) / pageSize);
}

PageSlice Paging::slice(int count, int pageSize, int page)
{
    PageSlice slice;
    slice.pages = pageCount(count, pageSize);
    slice.shown = qBound(1, page, slice.pages);
    slice.first = (slice.shown - 1) * pageSize;
    // The last page may be short: 21 rows by 10 on page 3 give first 20 and end 21, not 30.
    slice.end = qMin(slice.shown * pageSize, count);
    return slice;
}

#include "app/helpers/paging.h"

#include <QtGlobal>

PageSlice Paging::slice(int count, int pageSize, int page)
{
    PageSlice slice;
    slice.pages = (count + pageSize - 1) / pageSize;
    slice.shown = qBound(1, page, slice.pages);
    slice.first = (slice.shown - 1) * pageSize;
    slice.end = qMin(slice.shown * pageSize, count);
    return slice;
}

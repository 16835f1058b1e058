/*
 * Asks glibc to release free heap memory; without glibc, does nothing.
 */
#include "platform/freed_heap.h"

#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void FreedHeap::giveBack()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

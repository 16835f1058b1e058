/*
 * Holds the one Timings instance, created with its defaults on first use.
 */
#include "platform/timings.h"

Timings& timings()
{
    static Timings current;
    return current;
}

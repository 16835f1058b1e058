#include "app/views/home_sections.h"

// Each feature that fills a section adds its include and one line here, e.g.
//     plug(3, [] { return new ScheduleScreen; });
// Section 0 is the sales counter. A section without a line shows its placeholder.
void HomeSections::plugScreens() {}

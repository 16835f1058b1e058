#pragma once

#include "app/widgets/app_icons.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// The sections the home page's body shows, by index: one table that the drawer and the body both read.
// Each section shows a placeholder until a feature plugs its screen in (app/routes/home_section_screens.cpp).
namespace HomeSections {
constexpr int first = 0;
constexpr int last = 10;

// How a section's drawer entry behaves while the network is down.
enum class Offline {
    Acts, // works as online
    Dimmed, // half opacity; a section entry does nothing
    DimmedGrey, // the same, and the text turns grey
    // Disabled colour, ignores taps. Such an entry is shown without its right too: the missing right
    // disables it (and fades its title) instead of hiding it.
    Disabled,
};

using Builder = std::function<QWidget*()>;

struct Section {
    int index;
    QString view; // the screen that fills it; names the placeholder "section_" + view
    QString title; // its drawer entry
    QString right; // the right that guards it; empty when unguarded
    AppIcons::Icon icon;
    Offline offline;
    QString drawerName; // objectName of its drawer entry
    Builder build; // empty: the placeholder
};

inline bool isSection(int index) { return index >= first && index <= last; }
// The section of an index 0 to 10; nullptr for any other index.
const Section* find(int index);
// The right that guards the index; empty for the sales counter and for any index outside the sections.
QString rightFor(int index);
// The drawer title of the section ("Nova Venda", "Vendas", ...); empty outside the sections.
QString titleFor(int index);

// Puts a feature's screen in a section in place of its placeholder. Section 0 is the sales counter.
void plug(int index, Builder builder);
// The one place that plugs the features' screens in, one line each; run once, before the first build.
void plugScreens();

// A new view for a section index 0 to 10; nullptr for any other index.
QWidget* build(int index);
} // namespace HomeSections

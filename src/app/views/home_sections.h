#pragma once

#include <QString>

class QWidget;

// The sections the home page's body shows, by index. Each index maps to one view and, where the
// section is restricted, to the access right that guards it.
namespace HomeSections {
constexpr int first = 0;
constexpr int last = 10;

inline bool isSection(int index) { return index >= first && index <= last; }
// The right that guards the index; empty for the sales counter and for any index outside the sections.
QString rightFor(int index);
// The drawer title of the section ("Nova Venda", "Vendas", ...); empty outside the sections.
QString titleFor(int index);
// A new view for a section index 0 to 10; nullptr for any other index.
QWidget* build(int index);
} // namespace HomeSections

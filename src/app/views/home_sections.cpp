/*
 * Looks up a section's title, guarding right and view in one constant table whose row number is
 * the section index. Each lookup asks isSection() first, so -1 or 11 gives an empty string or
 * nullptr instead of reading past the table. build() checks no right itself; that is left to its
 * caller.
 */
#include "app/views/home_sections.h"

#include "app/views/appointments/schedule_screen.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <array>

namespace {

struct Section {
    const char* view;  // the view class that will fill the section
    const char* title; // its drawer entry
    const char* right; // empty when unguarded
};

// Row order is the contract: index 7 is "Produtos", guarded by "stock". A row inserted midway
// would shift the later indexes and break the test for 3 in build().
constexpr std::array<Section, 11> sections{{
    {"SalesPage", "Nova Venda", ""},
    {"SalesShow", "Vendas", "sales"},
    {"CustomerShow", "Clientes", "customers"},
    {"ScheduleScreen", "Agendamentos", "appointments"},
    {"Entry", "Lançamentos", "entries"},
    {"Cashiers", "Caixas", "cashiers"},
    {"Mymaterials", "Insumos", "stock"},
    {"Products", "Produtos", "stock"},
    {"Sales", "Por Profissional", "reports"},
    {"Item", "Por Item", "reports"},
    {"OrdersPage", "Comandas", "tab_permission"},
}};

// Stands in for a section whose screen is not part of the app yet.
QWidget* placeholder(const Section& section)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("section_") + QString::fromLatin1(section.view));
    auto* layout = new QVBoxLayout(view);
    auto* title = new QLabel(QString::fromUtf8(section.title), view);
    title->setObjectName(QStringLiteral("sectionTitleLabel"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPixelSize(22);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(0xFF00374B));
    title->setPalette(palette);
    layout->addWidget(title);
    return view;
}

} // namespace

QString HomeSections::rightFor(int index)
{
    return isSection(index) ? QString::fromLatin1(sections[size_t(index)].right) : QString();
}

QString HomeSections::titleFor(int index)
{
    // Titles hold accented letters, as in "Lançamentos", so they are decoded as UTF-8; Latin-1
    // would garble them.
    return isSection(index) ? QString::fromUtf8(sections[size_t(index)].title) : QString();
}

// The view comes back without a parent, so the caller must give it one or delete it.
QWidget* HomeSections::build(int index)
{
    if (!isSection(index))
        return nullptr;
    if (index == 3)
        return new ScheduleScreen;
    return placeholder(sections[size_t(index)]);
}

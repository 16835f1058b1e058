/*
 * Holds one table row per section of the home page and turns an index into a right, a title or a
 * widget. The lookups go through find(), which answers nullptr for an index outside the table, so
 * rightFor() and titleFor() give an empty string there. A call to build() first lets plugScreens()
 * fill in the builders, once per process, then runs the row's builder or falls back to a
 * placeholder. The table is shared by every caller, and plug() writes to it in place.
 */
#include "app/views/home/home_sections.h"

#include "platform/ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

using HomeSections::Offline;
using HomeSections::Section;
using Icon = AppIcons::Icon;

// Created at the first call, so no caller depends on the order in which global objects are
// initialised. The reference is mutable because plug() stores builders through it.
std::vector<Section>& table()
{
    // A row's position must equal its index, since find() and plug() use the index as a subscript:
    // row 10 comes last although its drawer entry may sit higher.
    static std::vector<Section> sections {
        {0, QStringLiteral("SalesPage"), QStringLiteral("Nova Venda"), QString(), Icon::Cart, Offline::Acts,
            QStringLiteral("drawerNewSaleItem"), {}},
        {1, QStringLiteral("SalesShow"), QStringLiteral("Vendas"), QStringLiteral("sales"), Icon::Bag,
            Offline::DimmedGrey, QStringLiteral("drawerSalesItem"), {}},
        {2, QStringLiteral("CustomerShow"), QStringLiteral("Clientes"), QStringLiteral("customers"), Icon::People,
            Offline::DimmedGrey, QStringLiteral("drawerCustomersItem"), {}},
        {3, QStringLiteral("ScheduleScreen"), QStringLiteral("Agendamentos"), QStringLiteral("appointments"),
            Icon::Calendar, Offline::Dimmed, QStringLiteral("drawerScheduleItem"), {}},
        {4, QStringLiteral("Entry"), QStringLiteral("Lançamentos"), QStringLiteral("entries"), Icon::List,
            Offline::Disabled, QStringLiteral("drawerEntriesItem"), {}},
        {5, QStringLiteral("Cashiers"), QStringLiteral("Caixas"), QStringLiteral("cashiers"), Icon::Cashier,
            Offline::Disabled, QStringLiteral("drawerCashiersItem"), {}},
        {6, QStringLiteral("Mymaterials"), QStringLiteral("Insumos"), QStringLiteral("stock"), Icon::Box, Offline::Acts,
            QStringLiteral("drawerSuppliesItem"), {}},
        {7, QStringLiteral("Products"), QStringLiteral("Produtos"), QStringLiteral("stock"), Icon::Tag, Offline::Acts,
            QStringLiteral("drawerProductsItem"), {}},
        {8, QStringLiteral("Sales"), QStringLiteral("Por Profissional"), QStringLiteral("reports"), Icon::Chart,
            Offline::Dimmed, QStringLiteral("drawerReportPerProfessionalItem"), {}},
        {9, QStringLiteral("Item"), QStringLiteral("Por Item"), QStringLiteral("reports"), Icon::List, Offline::Dimmed,
            QStringLiteral("drawerReportPerItemItem"), {}},
        {10, QStringLiteral("OrdersPage"), QStringLiteral("Comandas"), QStringLiteral("tab_permission"),
            Icon::Clipboard, Offline::DimmedGrey, QStringLiteral("drawerOrdersItem"), {}},
    };
    return sections;
}

// Stands in for a section whose screen is not part of the app yet.
QWidget* placeholder(const Section& section)
{
    // Created without a parent, like the result of a builder, so the caller of build() has to take
    // ownership.
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("section_") + section.view);
    auto* layout = new QVBoxLayout(view);
    auto* title = new QLabel(section.title, view);
    title->setObjectName(QStringLiteral("sectionTitleLabel"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPixelSize(22);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, Theme::primary);
    title->setPalette(palette);
    layout->addWidget(title);
    return view;
}

} // namespace

// The range is checked before the cast, so -1 never becomes a huge subscript. The pointer leads
// into the table itself, whose rows are neither added nor removed after creation.
const Section* HomeSections::find(int index) { return isSection(index) ? &table()[size_t(index)] : nullptr; }

QString HomeSections::rightFor(int index)
{
    const Section* section = find(index);
    return section ? section->right : QString();
}

QString HomeSections::titleFor(int index)
{
    const Section* section = find(index);
    return section ? section->title : QString();
}

// An index outside the sections is ignored. A second call for the same index replaces the builder,
// and views already built stay as they are.
void HomeSections::plug(int index, Builder builder)
{
    if (isSection(index))
        table()[size_t(index)].build = std::move(builder);
}

QWidget* HomeSections::build(int index)
{
    // The static initialiser runs at the first build() only. plugScreens() must not call build()
    // itself, as that would re-enter this initialisation.
    static const bool plugged = [] {
        plugScreens();
        return true;
    }();
    Q_UNUSED(plugged);
    const Section* section = find(index);
    if (!section)
        return nullptr;
    // Catches, in debug builds, a row put in the wrong position.
    Q_ASSERT(section->index == index);
    return section->build ? section->build() : placeholder(*section);
}

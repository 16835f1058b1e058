/*
 * Opens one long sale, tab or payment list in its real dialog and reports how long the GUI thread
 * stalled, how long the dialog took to paint and how much memory was resident. The main function
 * picks a case; each dialog case first builds a Session with the fake back-end, the root window
 * and the replies, then hands measure() a step that opens the dialog and a check that it has
 * painted. The check reads a PaintWatch, which the opening step attaches to the new widget, so
 * both sides share that counter. A baseline case takes the same path through measure() with a
 * plain table and no Session.
 */
#include "app/controllers/sales_controller.h"
#include "app/controllers/tabs_controller.h"
#include "app/models/sale.h"
#include "app/views/sales/payment_dialog.h"
#include "app/views/tabs/tab_details_dialog.h"
#include "gui_helpers.h"
#include "platform/clock.h"
#include "platform/ui/brisanel_application.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/root_window.h"
#include "platform/ui/theme.h"
#include "process_status.h"
#include "services/api_core.h"
#include "test_helpers.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

// A long record opened in its dialog: long-record-bench <case> <size> [baseline] | grab <folder>
//   sale-items     a sale of <size> items in the sale details
//   sale-payments  a sale of <size> payments in the sale details
//   tab-items      a tab of <size> items in the tab details
//   payment-methods  <size> payment methods, served by the fake back-end, in the payment dialog
// Prints "stall <ms> open <ms> rss <MiB>": the longest gap between two ticks of a 5 ms timer on the GUI thread and
// the time from the open to the dialog painted with its list, and the resident memory (VmRSS, as the system counts
// it) once painted. With "baseline", the same figures for a plain QTableView over a minimal model of the same rows.
// "grab" saves the three dialogs on a normal record at 1400 x 800.

namespace {

// Counts the paints of a widget once `ready` holds.
class PaintWatch : public QObject {
public:
    int paints = 0;
    // When empty, the first paint counts. A case whose dialog can paint before its list has
    // arrived sets it, so that those early paints are passed over.
    std::function<bool()> ready;
    // A null widget is ignored: the count then stays at 0 and measure() runs to its time limit, so
    // a dialog that failed to open is reported as not painted.
    void watch(QWidget* widget)
    {
        if (widget)
            widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter sees the event before the widget does, so the count goes up as the paint
        // begins. The loop in measure() looks at it only after processEvents() returns, when that
        // paint is over.
        if (event->type() == QEvent::Paint && (!ready || ready()))
            ++paints;
        // Returning true would swallow the event, and the widget would never draw.
        return false;
    }
};

// The result of one case. When finished is false the time limit ran out, and main prints an error
// instead of the figures.
struct Figure {
    double stallMs = 0;
    double openMs = 0;
    double rssMiB = 0;
    bool finished = false;
};

// Ten minutes. The limit is looked at between rounds of event processing, so one step that blocks
// the thread for longer is not cut short.
constexpr qint64 caseLimitMs = 600000;

// Runs start once from inside the event loop and pumps events until done holds or the limit
// passes. The lambdas capture locals by reference, which holds because both timers fire only while
// this function pumps events.
Figure measure(const std::function<void()>& start, const std::function<bool()>& done)
{
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(5);
    // A blocked thread cannot deliver ticks, so the first tick after a block carries its whole
    // length: if start() holds the thread for 300 ms, the next tick reads about 300 where an idle
    // loop reads about 5, and the maximum becomes 300.
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    bool started = false;
    QElapsedTimer opened;
    beat.start();
    sinceTick.start();
    // The 20 ms delay lets the ticks get going before the dialog opens. Restarting sinceTick here
    // keeps the time since the last tick before the opening out of the stall.
    QTimer::singleShot(20, [&] {
        sinceTick.restart();
        opened.start();
        start();
        started = true;
    });
    QElapsedTimer all;
    all.start();
    bool finished = false;
    // The assignment comes before the time check, so a paint seen in the last round still counts
    // as finished. The check is not asked until start() has returned. The 5 ms beat also wakes the
    // waiting loop, so the check is repeated even when nothing else happens.
    while (!(finished = started && done()) && all.elapsed() < caseLimitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Read before the settling loop below, so its 60 ms are not part of the opening time.
    const double openMs = opened.isValid() ? opened.nsecsElapsed() / 1e6 : 0;
    // The tick after the frame: a stall that ends in the paint counts.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 60)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    beat.stop();
    return Figure {longest, openMs, double(residentKb()) / 1024.0, finished};
}

// Builds a sale whose lines vary by index, so a given size gives the same rows in each run. Item
// 4, for example, is "Pomada modeladora" at 14.00, quantity 2, discount 2.50, a Service. The total
// stays at 150.00 whatever the lines add up to.
Sale saleOf(int items, int payments)
{
    Json sale {{"id", 901}, {"status", "DONE"}, {"total", "150.00"}, {"discount", "5.00"},
        {"customer_name", "Ana Souza"}, {"customer_phone", "11987654321"}, {"professional_name", "Bruna Lima"},
        {"charged_name", "Carla Dias"}, {"created_at", "2025-03-05T09:30:00-03:00"}};
    Json lines = Json::array();
    static const char* names[] = {"Corte feminino", "Escova", "Shampoo 300 ml", "Hidratação", "Pomada modeladora"};
    for (int i = 0; i < items; ++i)
        lines.push_back({{"id", i + 1}, {"item_name", names[i % 5]}, {"amount", std::to_string(10 + i % 90) + ".00"},
            {"quantity", 1 + i % 3}, {"discount", i % 4 == 0 ? "2.50" : "0.00"}, {"used_points", 0},
            {"item_type", i % 2 ? "Product" : "Service"}});
    sale["sale_items"] = lines;
    Json paid = Json::array();
    static const char* methods[] = {"Dinheiro", "Pix", "Cartão de Crédito", "Cartão de Débito"};
    // The test i % 4 == 2 matches the place of "Cartão de Crédito" in the array above: those
    // payments get 3 parcels and an nsu, the others 1 parcel and an empty one. Reordering the
    // names would break that pairing.
    for (int i = 0; i < payments; ++i) {
        Json one {{"id", i + 1}, {"payment_method_name", methods[i % 4]},
            {"amount", std::to_string(5 + i % 50) + ".00"}, {"parcels", i % 4 == 2 ? 3 : 1},
            {"nsu", i % 4 == 2 ? "ab12" : ""}};
        paid.push_back(one);
    }
    sale["sale_payments"] = paid;
    return Sale::fromJson(sale);
}

// Returns the raw JSON because the callers use it twice: as the back-end's answer to GET /tabs and
// as the input of mapDetailTab().
Json tabJson(int items)
{
    Json tab {{"id", 5}, {"daily_number", "3"}, {"status", "OPEN"}, {"total", 42.5}, {"note", "sem gelo"},
        {"customer_id", 9}, {"customer_name", "Ana"}, {"professional_id", 8}, {"professional_name", "Bruna"},
        {"updated_at", "2025-03-05T09:00:00-03:00"}};
    Json lines = Json::array();
    static const char* names[] = {"Escova", "Pomada", "Corte masculino", "Barba", "Shampoo"};
    for (int i = 0; i < items; ++i)
        lines.push_back({{"id", 1000 + i}, {"item_id", 12 + i % 5}, {"item", {{"name", names[i % 5]}}},
            {"quantity", 1 + i % 4}, {"price", 12.5 + i % 30}, {"item_type", i % 2 ? "Product" : "Service"}});
    tab["tab_items"] = lines;
    return tab;
}

Json methodsJson(int count)
{
    static const char* names[] = {"Dinheiro", "Pix", "Cartão de Crédito", "Cartão de Débito", "Voucher"};
    Json methods = Json::array();
    // The first five take the real names, and later ones are numbered by their id, so index 5
    // becomes "Forma 6". The bound i < 5 must match the length of the array.
    for (int i = 0; i < count; ++i)
        methods.push_back({{"id", i + 1}, {"name", i < 5 ? std::string(names[i]) : "Forma " + std::to_string(i + 1)}});
    return methods;
}

// The plain-Qt yardstick: the same rows as texts in a QTableView.
class PlainModel : public QAbstractTableModel {
public:
    PlainModel(int rows, int columns)
        : m_rows(rows)
        , m_columns(columns)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_columns; }
    // Texts are made on each call and not stored, so the model's own size does not grow with the
    // rows. Row 95 gives "Corte feminino 95" and "R$ 15,00", as 95 % 90 is 5.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return index.column() == 0 ? QStringLiteral("Corte feminino %1").arg(index.row())
                                   : QStringLiteral("R$ %1,00").arg(10 + index.row() % 90);
    }

private:
    int m_rows;
    int m_columns;
};

// Shows the empty host window first, so its creation is not timed; building the model and the view
// is.
Figure baselineCase(int rows, int columns)
{
    auto host = std::make_unique<QWidget>();
    host->resize(1400, 800);
    host->show();
    QCoreApplication::processEvents();
    PaintWatch watch;
    std::unique_ptr<PlainModel> model;
    return measure(
        [&] {
            model = std::make_unique<PlainModel>(rows, columns);
            auto* view = new QTableView(host.get());
            // Centred in the 1400 x 800 host: (1400 - 980) / 2 = 210 and (800 - 720) / 2 = 40.
            view->setGeometry(210, 40, 980, 720);
            view->setModel(model.get());
            // A table draws its cells in its viewport, so that is where the paint events arrive.
            // The watch is set before show() so the first one cannot be missed.
            watch.watch(view->viewport());
            view->show();
        },
        [&] { return watch.paints > 0; });
}

// The signed-in program around a dialog. It must be built before the dialog opens, as the replies
// are registered here, and stay alive while measure() pumps events, because the back-end answers
// from it.
struct Session {
    BackendFixture fx;
    QPointer<RootWindow> root;
    Session(int methods)
    {
        fx.signIn(QStringLiteral("tok"), 1);
        root = GuiHelpers::showRoot();
        root->resize(1400, 800);
        ApiCore::api = fx.backend.apiUrl();
        // Noon on the day that saleOf() and tabJson() put in their records.
        Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(12, 0)));
        TabDetailsDialog::installPresenter();
        fx.backend.onJson(
            "GET", QStringLiteral("/payment_methods"), 200, Json {{"payment_methods", methodsJson(methods)}});
        fx.backend.onJson("GET", QStringLiteral("/items"), 200, Json {{"items", Json::array()}});
        fx.backend.onJson("GET", QStringLiteral("/users/employees"), 200, Json {{"users", Json::array()}});
        fx.backend.onJson("GET", QStringLiteral("/credit_card_flags"), 200, Json::array());
        // Lets the events of the start-up run before a case begins to time anything.
        QTest::qWait(50);
    }
};

Figure saleCase(int items, int payments)
{
    Session session(5);
    // Parsed before measure(), so the opening time covers the dialog and not the JSON. The step
    // below moves the sale out, which is sound only because measure() runs it once.
    Sale sale = saleOf(items, payments);
    PaintWatch watch;
    QPointer<QWidget> dialog;
    return measure(
        [&] {
            OverlayLayer* layer = SalesController::showSaleDetails(std::move(sale));
            dialog = layer ? layer->content() : nullptr;
            watch.watch(dialog);
        },
        [&] { return watch.paints > 0; });
}

Figure tabCase(int items)
{
    Session session(5);
    const Json tab = tabJson(items);
    session.fx.backend.onJson("GET", QStringLiteral("/tabs"), 200, {{"tabs", Json::array({tab})}});
    PaintWatch watch;
    return measure(
        [&] {
            // Unlike the sale, the tab is mapped from JSON inside the timed step, so the mapping
            // counts in both the stall and the opening time.
            const Tab order = TabsController::instance().mapDetailTab(tab);
            OverlayLayer* layer = TabDetailsDialog::show(order);
            watch.watch(layer ? layer->content() : nullptr);
        },
        [&] { return watch.paints > 0; });
}

PaymentDialog* openPayment()
{
    PaymentDialog::Charge charge;
    charge.rows = Json::array({Json {
        {"type", "Service"}, {"id", 8}, {"name", "Corte"}, {"amount", 60.0}, {"quantity", 1}, {"discount", 0.0}}});
    charge.professionalId = 3;
    charge.chargedId = 4;
    charge.cashierId = 77;
    auto* modal = new PaymentDialog(std::move(charge), [] {});
    Navigator::instance().showDialog(modal);
    return modal;
}

Figure methodsCase(int count)
{
    Session session(count);
    PaintWatch watch;
    QPointer<PaymentDialog> modal;
    // The methods come from the back-end after the dialog opens, so a paint counts only once the
    // first method's button exists. The request is therefore part of the opening time. The lambda
    // reads modal by reference, null until the step below sets it.
    watch.ready = [&] { return modal && modal->findChild<QPushButton*>(QStringLiteral("paymentMethod_1")); };
    return measure(
        [&] {
            modal = openPayment();
            watch.watch(modal);
        },
        [&] { return watch.paints > 0; });
}

// Returns the exit status: 1 as soon as a picture cannot be saved or the payment methods do not
// appear within 10 s. Each dialog is closed before the next opens, so that it does not show in the
// next picture.
int grabNormal(const QString& folder)
{
    Session session(5);
    const auto settle = [] { QTest::qWait(400); };
    const auto save = [&](const char* name) {
        settle();
        return session.root->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    };
    OverlayLayer* sale = SalesController::showSaleDetails(saleOf(4, 2));
    if (!save("sale-details"))
        return 1;
    sale->close();
    settle();
    PaymentDialog* modal = openPayment();
    if (!QTest::qWaitFor([modal] { return modal->findChild<QPushButton*>(QStringLiteral("paymentMethod_1")); }, 10000))
        return 1;
    if (!save("payment-dialog"))
        return 1;
    modal->closeCard();
    settle();
    const Json tab = tabJson(3);
    session.fx.backend.onJson("GET", QStringLiteral("/tabs"), 200, {{"tabs", Json::array({tab})}});
    TabDetailsDialog::show(TabsController::instance().mapDetailTab(tab));
    return save("tab-details") ? 0 : 1;
}

} // namespace

// Exit status 0 is success, 1 a case not painted or a failed grab, 2 too few arguments and 3 an
// unknown case.
int main(int argc, char** argv)
{
    BrisanelApplication app(argc, argv);
    Theme::apply(app);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr,
            "usage: %s sale-items|sale-payments|tab-items|payment-methods <size> [baseline] | grab <folder>\n",
            argv[0]);
        return 2;
    }
    const QString which = args.at(1);
    if (which == QLatin1String("grab"))
        return grabNormal(args.at(2));
    const int size = args.at(2).toInt();
    // value() gives an empty string when the argument is absent, where at() would be out of range.
    const bool baseline = args.value(3) == QLatin1String("baseline");
    Figure figure;
    if (which == QLatin1String("sale-items"))
        figure = baseline ? baselineCase(size, 5) : saleCase(size, 2);
    else if (which == QLatin1String("sale-payments"))
        figure = baseline ? baselineCase(size, 2) : saleCase(4, size);
    else if (which == QLatin1String("tab-items"))
        figure = baseline ? baselineCase(size, 4) : tabCase(size);
    else if (which == QLatin1String("payment-methods"))
        figure = baseline ? baselineCase((size + 2) / 3, 3) : methodsCase(size);
    else
        return 3;
    if (!figure.finished) {
        std::fprintf(stderr, "%s %d: not painted within %lld s\n", argv[1], size, caseLimitMs / 1000);
        std::_Exit(1);
    }
    std::printf("stall %.0f open %.0f rss %.1f\n", figure.stallMs, figure.openMs, figure.rssMiB);
    // _Exit() does not flush stdio buffers, so without this the figures would be lost when the
    // output goes to a pipe.
    std::fflush(stdout);
    // Leaving at once: tearing down a long record's dialog is not what is measured.
    std::_Exit(0);
}

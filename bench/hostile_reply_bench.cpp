#include "app/models/appointment.h"
#include "app/models/sale_per_professional.h"
#include "app/services/error_dialog_service.h"
#include "app/views/appointments/appointment_history_dialog.h"
#include "app/views/finance/sales_by_professional_table.h"
#include "app/views/sales/catalogue_tile.h"
#include "fake_backend.h"
#include "gui_helpers.h"
#include "platform/ui/brisanel_application.h"
#include "platform/ui/network_image.h"
#include "platform/ui/root_window.h"
#include "platform/ui/theme.h"
#include "process_status.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

// One hostile reply carried to the painted screen: hostile-reply-bench <case> <size> [baseline]
//   error    an error card's text of <size> characters without spaces (ErrorDialogService::show)
//   name     a catalogue tile named with <size> characters
//   history  <size> characters of "<a" (history-a) or of `<a "` (history-quote) as an appointment history's change,
//   shown picture  eight tiles whose picture, served over local HTTP, is <size> x <size> pixels report   <size>
//   professionals set on the sales-by-professional table
// Prints "stall <ms> held <MiB>": the longest gap between two ticks of a 5 ms timer on the GUI thread from the reply
// handed over to the frame painted, and the resident memory held then over what was held before. With "baseline",
// the same figure for a plain Qt widget showing what fits (a QLabel with the bounded text, a QTableView over a plain
// model); cases without one print nothing.

namespace {

qint64 heldKb()
{
    malloc_trim(0);
    return residentKb();
}

// Counts the paint events of the widgets watched; with `ready`, only those painted once it holds.
class PaintWatch : public QObject {
public:
    std::map<QObject*, int> paints;
    std::map<QObject*, std::function<bool()>> readiness;
    void watch(QWidget* widget, std::function<bool()> ready = {})
    {
        paints[widget] = 0;
        if (ready)
            readiness[widget] = std::move(ready);
        widget->installEventFilter(this);
    }
    bool allPaintedAtLeast(int times) const
    {
        if (paints.empty())
            return false;
        for (const auto& [widget, count] : paints) {
            if (count < times)
                return false;
        }
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        const auto ready = readiness.find(watched);
        if (ready == readiness.end() || ready->second())
            ++paints[watched];
        return false;
    }
};

// Whether a tile's picture is in or refused. An older tile cannot say; there the bench waits for two paints, which
// may come before the picture (an older build's grab can show bare tiles).
template <typename Tile>
concept SaysPictureSettled = requires(const Tile* tile)
{
    tile->pictureSettled();
};

template <typename Tile> std::function<bool()> pictureSettled(const Tile* tile)
{
    if constexpr (SaysPictureSettled<Tile>)
        return [tile] { return tile->pictureSettled(); };
    else
        return {};
}
constexpr int paintsWithPicture = SaysPictureSettled<CatalogueTile> ? 1 : 2;

struct Figure {
    double stallMs = 0;
    double heldMiB = 0;
    bool finished = false;
};

// A case that has not painted by then is broken, not slow.
constexpr qint64 caseLimitMs = 60000;

// Runs `start` in the event loop under the heartbeat until `done`, then reads the memory held.
Figure measure(const std::function<void()>& start, const std::function<bool()>& done)
{
    const qint64 before = heldKb();
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    bool started = false;
    beat.start();
    sinceTick.start();
    QTimer::singleShot(20, [&] {
        sinceTick.restart();
        start();
        started = true;
    });
    QElapsedTimer all;
    all.start();
    bool finished = false;
    while (!(finished = started && done()) && all.elapsed() < caseLimitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // The tick after the frame: a stall that ends in the paint counts.
    const QElapsedTimer settle = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    while (settle.elapsed() < 60)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    beat.stop();
    return Figure {longest, double(heldKb() - before) / 1024.0, finished};
}

std::unique_ptr<QWidget> window()
{
    auto w = std::make_unique<QWidget>();
    w->resize(1400, 800);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

Figure errorCase(qsizetype size, bool baseline)
{
    const QString text(size, u'x');
    PaintWatch watch;
    if (baseline) {
        auto host = window();
        auto* scroll = new QScrollArea(host.get());
        scroll->setGeometry(400, 200, 560, 400);
        scroll->setWidgetResizable(true);
        scroll->show();
        return measure(
            [&] {
                auto* label = new QLabel(text.left(2000));
                label->setTextFormat(Qt::PlainText);
                label->setWordWrap(true);
                label->setTextInteractionFlags(Qt::TextSelectableByMouse);
                watch.watch(label);
                scroll->setWidget(label);
            },
            [&] { return watch.allPaintedAtLeast(1); });
    }
    QPointer<RootWindow> root = GuiHelpers::showRoot();
    root->resize(1400, 800);
    QCoreApplication::processEvents();
    const Figure figure = measure(
        [&] {
            ErrorDialogService::show(text, QStringLiteral("Erro"));
            if (auto* label = root->findChild<QLabel*>(QStringLiteral("errorCardMessageLabel")))
                watch.watch(label);
        },
        [&] { return watch.allPaintedAtLeast(1); });
    return figure;
}

Figure nameCase(qsizetype size, bool baseline)
{
    QString name;
    name.reserve(size);
    while (name.size() < size)
        name += QStringLiteral("Corte ");
    name.truncate(size);
    auto host = window();
    PaintWatch watch;
    return measure(
        [&] {
            QWidget* shown = nullptr;
            if (baseline) {
                auto* label = new QLabel(host.get());
                QFont bold = label->font();
                bold.setBold(true);
                bold.setPixelSize(13);
                label->setFont(bold);
                label->setText(QFontMetrics(bold).elidedText(name, Qt::ElideRight, 2 * 183));
                label->setTextFormat(Qt::PlainText);
                shown = label;
            } else {
                shown = new CatalogueTile(name, QString(), QString(), 10.0, {}, host.get());
            }
            shown->setGeometry(20, 20, 200, CatalogueTile::cardHeight);
            watch.watch(shown);
            shown->show();
        },
        [&] { return watch.allPaintedAtLeast(1); });
}

Figure historyCase(qsizetype size, bool quoted, bool baseline)
{
    const QString unit = quoted ? QStringLiteral("<a \"") : QStringLiteral("<a");
    const QString html = unit.repeated(size / unit.size());
    auto host = window();
    auto* scroll = new QScrollArea(host.get());
    scroll->setGeometry(200, 100, 800, 600);
    scroll->setWidgetResizable(true);
    scroll->show();
    PaintWatch watch;
    return measure(
        [&] {
            if (!baseline) {
                // The program's own history card, as it opens over the appointment.
                Appointment record;
                record.changesToText = html;
                auto* dialog = new AppointmentHistoryDialog({record});
                watch.watch(dialog->findChild<QLabel*>(QStringLiteral("historyChangeLabel")));
                scroll->setWidget(dialog);
                return;
            }
            auto* label = new QLabel(html.toHtmlEscaped());
            label->setTextFormat(Qt::RichText);
            label->setWordWrap(true);
            watch.watch(label);
            scroll->setWidget(label);
        },
        [&] { return watch.allPaintedAtLeast(1); });
}

QByteArray bigPng(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x70, 0xA0));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    for (int i = 0; i < side; i += 64)
        painter.drawLine(0, i, side, side - i);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

Figure pictureCase(int side)
{
    QTemporaryDir cache;
    NetworkImageLoader::instance().clearMemoryForTests(cache.path());
    FakeBackend backend;
    backend.start();
    {
        FakeBackend::Reply reply(200, bigPng(side));
        reply.headers = {{"Content-Type", "image/png"}};
        for (int i = 0; i < 8; ++i)
            backend.on("GET", QStringLiteral("/p%1.png").arg(i), reply);
    }
    auto host = window();
    PaintWatch watch;
    return measure(
        [&] {
            for (int i = 0; i < 8; ++i) {
                auto* tile = new CatalogueTile(QStringLiteral("Item %1").arg(i), QString(),
                    backend.rootUrl() + QStringLiteral("/p%1.png").arg(i), 10.0, {}, host.get());
                // Two rows, as on the counter: a tile off the window is never painted.
                tile->setGeometry(20 + (i % 6) * 210, 20 + (i / 6) * 140, 200, CatalogueTile::cardHeight);
                // A tile may get its picture before its first paint, so only a paint with it counts.
                watch.watch(tile, pictureSettled(tile));
                tile->show();
            }
        },
        [&] { return watch.allPaintedAtLeast(paintsWithPicture); });
}

// The baseline's model: the same seven columns of text, nothing else.
class PlainReportModel : public QAbstractTableModel {
public:
    explicit PlainReportModel(int rows)
        : m_rows(rows)
    {
    }
    int rowCount(const QModelIndex& = {}) const override { return m_rows + 1; }
    int columnCount(const QModelIndex& = {}) const override { return 7; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return index.column() == 0 ? QStringLiteral("Profissional %1").arg(index.row()) : QStringLiteral("R$ 10,00");
    }

private:
    int m_rows;
};

Figure reportCase(int rows, bool baseline)
{
    std::vector<SalePerProfessional> lines;
    if (!baseline) {
        lines.reserve(size_t(rows));
        for (int i = 0; i < rows; ++i) {
            SalePerProfessional line;
            line.professionalName = QStringLiteral("Profissional %1").arg(i);
            line.salesCount = 3;
            line.productsTotal = 10.0;
            line.servicesTotal = 20.0;
            line.productsServicesTotal = 30.0;
            lines.push_back(line);
        }
    }
    auto host = window();
    auto* layout = new QHBoxLayout(host.get());
    PaintWatch watch;
    std::unique_ptr<PlainReportModel> plain;
    return measure(
        [&] {
            if (baseline) {
                plain = std::make_unique<PlainReportModel>(rows);
                auto* view = new QTableView(host.get());
                view->setModel(plain.get());
                view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
                view->verticalHeader()->setDefaultSectionSize(56);
                layout->addWidget(view);
                watch.watch(view->viewport());
                return;
            }
            auto* table = new SalesByProfessionalTable(host.get());
            layout->addWidget(table);
            table->setRows(std::move(lines));
            watch.watch(table->table()->viewport());
        },
        [&] { return watch.allPaintedAtLeast(1); });
}

// Normal data as the counter and the report show it, grabbed at 1400 x 800 into `folder` (to compare two builds).
int grabNormal(const QString& folder)
{
    QTemporaryDir cache;
    NetworkImageLoader::instance().clearMemoryForTests(cache.path());
    FakeBackend backend;
    backend.start();
    const QStringList names {QStringLiteral("Corte"), QStringLiteral("Corte masculino com barba"),
        QStringLiteral("Hidratação capilar profunda com óleo de argan e queratina"), QStringLiteral("Escova"),
        QStringLiteral("Pomada modeladora efeito matte 120 g"), QStringLiteral("Manicure e pedicure"),
        QStringLiteral("Coloração completa com tonalizante"), QStringLiteral("Barba")};
    for (int i = 0; i < names.size(); ++i) {
        QImage photo(800, 600, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient ground(0, 0, 800, 600);
        ground.setColorAt(0, QColor::fromHsv(i * 40, 160, 220));
        ground.setColorAt(1, QColor::fromHsv(i * 40 + 120, 200, 90));
        painter.fillRect(photo.rect(), ground);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPoint(400, 300), 180, 120);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
        FakeBackend::Reply reply(200, bytes);
        reply.headers = {{"Content-Type", "image/png"}};
        backend.on("GET", QStringLiteral("/photo%1.png").arg(i), reply);
    }
    auto counter = window();
    counter->setStyleSheet(QStringLiteral("background: #f5f5f5;"));
    PaintWatch watch;
    for (int i = 0; i < names.size(); ++i) {
        auto* tile = new CatalogueTile(names.at(i), i % 3 == 0 ? QStringLiteral("Qtd. %1").arg(i + 2) : QString(),
            backend.rootUrl() + QStringLiteral("/photo%1.png").arg(i), 25.0 + i * 7.5, {}, counter.get());
        tile->setGeometry(
            20 + (i % 6) * 210, 20 + (i / 6) * 140, CatalogueTile::widthFor(1400), CatalogueTile::cardHeight);
        watch.watch(tile, pictureSettled(tile));
        tile->show();
    }
    QElapsedTimer waited;
    waited.start();
    while (!watch.allPaintedAtLeast(paintsWithPicture) && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    if (!counter->grab().save(folder + QStringLiteral("/counter-tiles.png")))
        return 1;

    auto report = window();
    auto* layout = new QHBoxLayout(report.get());
    auto* table = new SalesByProfessionalTable(report.get());
    layout->addWidget(table);
    std::vector<SalePerProfessional> lines;
    const QStringList people {QStringLiteral("Ana Souza"), QStringLiteral("Bruno Lima"), QStringLiteral("Carla Dias")};
    for (int i = 0; i < people.size(); ++i) {
        SalePerProfessional line;
        line.professionalName = people.at(i);
        line.salesCount = 12 - 5 * i;
        line.productsTotal = 340.5 - 100 * i;
        line.servicesTotal = 1210.0 - 300 * i;
        line.productsServicesTotal = *line.productsTotal + *line.servicesTotal;
        lines.push_back(line);
    }
    table->setRows(std::move(lines));
    waited.restart();
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return report->grab().save(folder + QStringLiteral("/report-sales.png")) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    BrisanelApplication app(argc, argv);
    Theme::apply(app);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr,
            "usage: %s error|name|history-a|history-quote|picture|report <size> [baseline] | grab <folder>\n", argv[0]);
        return 2;
    }
    const QString which = args.at(1);
    if (which == QLatin1String("grab"))
        return grabNormal(args.at(2));
    const qsizetype size = args.at(2).toLongLong();
    const bool baseline = args.value(3) == QLatin1String("baseline");
    Figure figure;
    if (which == QLatin1String("error"))
        figure = errorCase(size, baseline);
    else if (which == QLatin1String("name"))
        figure = nameCase(size, baseline);
    else if (which == QLatin1String("history-a") || which == QLatin1String("history-quote"))
        figure = historyCase(size, which == QLatin1String("history-quote"), baseline);
    else if (which == QLatin1String("picture") && !baseline)
        figure = pictureCase(int(size));
    else if (which == QLatin1String("report"))
        figure = reportCase(int(size), baseline);
    else
        return 3;
    if (!figure.finished) {
        std::fprintf(stderr, "%s %lld: not painted within %lld s\n", argv[1], qlonglong(size), caseLimitMs / 1000);
        std::_Exit(1);
    }
    std::printf("stall %.0f held %.1f\n", figure.stallMs, figure.heldMiB);
    std::fflush(stdout);
    // Leaving at once: tearing down a hostile screen is not what is measured.
    std::_Exit(0);
}

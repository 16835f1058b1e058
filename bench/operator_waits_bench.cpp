#include "app/controllers/tabs_controller.h"
#include "app/services/global_error_dialog.h"
#include "app/views/customer/customer_list_model.h"
#include "app/views/customer/customers_screen.h"
#include "app/views/tabs/tab_details_dialog.h"
#include "app/views/tabs/tabs_page.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/controller_registry.h"
#include "platform/local_store.h"
#include "platform/secure_store.h"
#include "platform/ui/brisanel_application.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "platform/ui/theme.h"
#include "process_status.h"
#include "services/api_service.h"
#include "services/store_keys.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

// What an operator waits for, carried to the painted screen: bench-operator-waits <case> <size> [baseline]
//   typing          "Cliente" typed into the customers page a key every 150 ms, each search answered with <size>
//                   customers (from the third character every key searches)
//   tabs-error      the tabs page opened, GET /tabs answered 500 with a "messages" of <size> characters
//   customers-error "Cliente" set in the customers page, GET /customers answered 500 with <size> characters
//   tab-status      the tabs page opened over 20 tabs, one of them with a "status" of <size> characters
//   tab-note        the tab details opened on a tab whose "note" is <size> characters of words
// A fake back-end answers on a thread of its own. Prints "stall <ms> rss <MiB> start <MiB> shown <ms>": the longest
// gap between two ticks of a 5 ms timer on the GUI thread from the first step to the painted frame and a second
// after it, the resident memory (VmRSS, as the system counts it, the heap not trimmed) a second after the frame, the
// same before the first step, and the time to the frame. With "baseline", the same figures for a plain Qt window
// doing the same work: QNetworkAccessManager and QJsonDocument on the GUI thread, a search aborting the one it
// replaces, the rows in a QListView over a QStringListModel, an error's head (2,000 characters) in a QLabel.

namespace {

QByteArray n(int i) { return QByteArray::number(i); }

QByteArray customersBody(int count)
{
    QByteArray b(R"({"customers":[)");
    b.reserve(qsizetype(count) * 480);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            b += ',';
        b += R"({"id":)" + n(i) + R"(,"name":"Cliente )" + n(i) + R"( da Silva","phone":"(11) 9)" + n(10000000 + i)
            + R"(","email":"cliente)" + n(i) + R"(@example.com","zip":"01310-100",)"
            + R"("address":"Avenida Paulista","number":)" + n(i % 2000)
            + R"(,"city":"São Paulo","country":"Brasil","state":"SP","neirborhood":"Bela Vista",)"
            + R"("gender":"F","birthdate":"1990-01-01","complement":"Apto )" + n(i % 300)
            + R"(","federal_tax_id":"123.456.789-09","channel_id":"2","note":"Prefere atendimento à tarde"})";
    }
    return b + "]}";
}

QByteArray errorBody(int size) { return R"({"messages":")" + QByteArray(size, 'x') + R"("})"; }

QByteArray tabsBody(int count, const QByteArray& longStatus)
{
    QByteArray b(R"({"tabs":[)");
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            b += ',';
        b += R"({"id":)" + n(i) + R"(,"daily_number":)" + n(i) + R"(,"status":")" + (i == 1 ? longStatus : "OPEN")
            + R"(","total":)" + n(i * 7) + R"(.5,"customer_id":)" + n(i) + R"(,"customer_name":"Cliente )" + n(i)
            + R"(","professional_id":3,"professional_name":"Ana","updated_at":"2025-03-05T14:00:00Z",)"
            + R"("tab_items":[{"id":)" + n(i) + R"(,"item_id":7,"quantity":1,"price":12.5}]})";
    }
    return b + "]}";
}

// Sets a flag on the first paint of the widget it watches once it is ready.
class PaintWatch : public QObject {
public:
    bool painted = false;
    void watch(QWidget* widget)
    {
        if (m_widget == widget)
            return;
        if (m_widget)
            m_widget->removeEventFilter(this);
        m_widget = widget;
        widget->installEventFilter(this);
        widget->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            painted = true;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

struct Figures {
    double stallMs = 0;
    double shownMs = 0;
    qint64 startKb = 0;
    qint64 rssKb = 0;
    bool ok = false;
};

// Runs `start`, then pumps events until `ready` names the widget to be painted and it is, then one second more
// (the superseded work drains); under a 5 ms timer. The thread sleeps between events, as in the program's loop.
Figures measure(const std::function<void()>& start, const std::function<QWidget*()>& ready)
{
    Figures out;
    out.startKb = residentKb();
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        out.stallMs = std::max(out.stallMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    ticks.start();
    clock.start();
    sinceTick.start();
    start();
    PaintWatch watch;
    while (!watch.painted && clock.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (QWidget* widget = ready())
            watch.watch(widget);
    }
    out.ok = watch.painted;
    out.shownMs = double(clock.nsecsElapsed()) / 1e6;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    out.stallMs = std::max(out.stallMs, double(sinceTick.nsecsElapsed()) / 1e6);
    ticks.stop();
    out.rssKb = residentKb();
    return out;
}

// Types `text` into `field` a key every 150 ms, from the moment it is called.
void typeSlowly(QLineEdit* field, const QString& text)
{
    auto* keys = new QTimer(field);
    keys->setInterval(150);
    auto typed = std::make_shared<int>(0);
    QObject::connect(keys, &QTimer::timeout, field, [field, text, typed, keys] {
        QTest::keyClick(field, text.at(*typed).toLatin1());
        if (++*typed == text.size())
            keys->deleteLater();
    });
    keys->start();
}

// The plain-Qt window: a search field, a list and an error line, reads on the GUI thread.
class PlainClient : public QWidget {
public:
    explicit PlainClient(QString url, const char* key, const char* field)
        : m_url(std::move(url))
        , m_key(key)
        , m_field(field)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(search);
        layout->addWidget(error);
        layout->addWidget(list, 1);
        error->setWordWrap(true);
        list->setUniformItemSizes(true);
        list->setModel(&model);
        resize(1400, 800);
        show();
        QObject::connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text.size() >= 3)
                get(QStringLiteral("?search=") + text);
        });
    }
    void get(const QString& query = QString())
    {
        if (m_reply)
            m_reply->abort();
        m_reply = m_manager.get(QNetworkRequest(QUrl(m_url + query)));
        QNetworkReply* reply = m_reply;
        QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, query] {
            reply->deleteLater();
            if (reply->error() == QNetworkReply::OperationCanceledError)
                return;
            const QJsonObject doc = QJsonDocument::fromJson(reply->readAll()).object();
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
                error->setText(doc.value(QLatin1String("messages")).toString().left(2000));
                answered = query;
                return;
            }
            QStringList texts;
            for (const QJsonValue& row : doc.value(QLatin1String(m_key)).toArray())
                texts.append(row.toObject().value(QLatin1String(m_field)).toString());
            model.setStringList(texts);
            answered = query;
        });
    }

    QLineEdit* search = new QLineEdit(this);
    QLabel* error = new QLabel(this);
    QListView* list = new QListView(this);
    QStringListModel model;
    std::optional<QString> answered;

private:
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QString m_url;
    const char* m_key;
    const char* m_field;
};

QWidget* snackbarShown(RootWindow* root)
{
    auto* bar = root->findChild<QWidget*>(QStringLiteral("snackbar"));
    return bar && bar->isVisible() ? bar : nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    BrisanelApplication app(argc, argv);
    Theme::apply(app);
    const QString kind = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("typing");
    const int size = argc > 2 ? QByteArray(argv[2]).toInt() : 100000;
    const bool plain = argc > 3 && QByteArray(argv[3]) == "baseline";

    QThread serverThread;
    serverThread.start();
    QObject server;
    server.moveToThread(&serverThread);
    FakeBackend* backend = nullptr;
    const auto onServer = [&server](const std::function<void()>& step) {
        QMetaObject::invokeMethod(&server, step, Qt::BlockingQueuedConnection);
    };
    onServer([&] {
        backend = new FakeBackend;
        backend->start();
    });
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    LocalStore::instance().resetForTests(dir.filePath(QStringLiteral("store.json")));
    SecureStore::clearMemoryForTests();
    await(SecureStore::write(StoreKey::authToken, QStringLiteral("tok")));
    LocalStore::instance().set(StoreKey::unitId, 1);
    Json accesses = Json::object();
    for (const char* right : {"sales", "tabs", "customers"})
        accesses[right] = true;
    LocalStore::instance().set(QString(StoreKey::accesses), accesses);
    Connectivity::instance().setOverrideForTests(true);
    Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
    QByteArray body;
    int status = 200;
    QString path;
    if (kind == QLatin1String("typing")) {
        path = QStringLiteral("/customers");
        body = customersBody(size);
    } else if (kind == QLatin1String("customers-error")) {
        path = QStringLiteral("/customers");
        body = errorBody(size);
        status = 500;
    } else if (kind == QLatin1String("tabs-error")) {
        path = QStringLiteral("/tabs");
        body = errorBody(size);
        status = 500;
    } else if (kind == QLatin1String("tab-note")) {
        path = QStringLiteral("/tabs/1");
        QByteArray note;
        while (note.size() < size)
            note += "anotação ";
        body = note.left(size);
    } else if (kind == QLatin1String("tab-status")) {
        path = QStringLiteral("/tabs");
        body = tabsBody(20, QByteArray(size, 'X'));
    } else {
        std::fprintf(stderr, "unknown case %s\n", argv[1]);
        return 2;
    }
    onServer([&] {
        backend->onJson("GET", QStringLiteral("/channels"), 200, Json {{"channels", Json::array()}});
        backend->onJson("GET", QStringLiteral("/users/employees"), 200, Json {{"users", Json::array()}});
        backend->on("GET", path, FakeBackend::Reply(status, body));
    });
    const QString url = backend->apiUrl() + path;
    body = QByteArray();

    Figures figures;
    if (kind == QLatin1String("tab-note")) {
        // Nothing to fetch: the tab is in hand when its details open.
        const QString note = QString::fromUtf8(body);
        body = QByteArray();
        if (plain) {
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            auto* edit = new QPlainTextEdit(&window);
            edit->setMaximumHeight(4 * edit->fontMetrics().lineSpacing() + 20);
            layout->addWidget(edit);
            layout->addStretch(1);
            window.resize(860, 700);
            window.show();
            QTest::qWait(100);
            figures = measure([&] { edit->setPlainText(note); }, [&]() -> QWidget* { return edit->viewport(); });
        } else {
            RootWindow* root = GuiHelpers::showRoot();
            root->resize(1400, 800);
            ApiCore::api = backend->apiUrl();
            QTest::qWait(100);
            Json tab = {{"id", 1}, {"daily_number", 1}, {"status", "OPEN"}, {"total", 12.5}, {"customer_id", 1},
                {"customer_name", "Cliente 1"}, {"professional_id", 3}, {"professional_name", "Ana"},
                {"updated_at", "2025-03-05T14:00:00Z"}, {"note", note.toStdString()},
                {"tab_items", Json::array({Json {{"id", 1}, {"item_id", 7}, {"quantity", 1}, {"price", 12.5}}})}};
            QPointer<OverlayLayer> layer;
            figures = measure([&] { layer = TabDetailsDialog::show(TabsController::instance().mapDetailTab(tab)); },
                [&]() -> QWidget* { return layer ? layer->content() : nullptr; });
            delete root;
        }
    } else if (plain) {
        const char* key = path == QLatin1String("/tabs") ? "tabs" : "customers";
        const char* field = kind == QLatin1String("tab-status") ? "status" : "name";
        PlainClient client(url, key, field);
        QTest::qWait(100);
        const QString wanted = kind == QLatin1String("typing") || kind == QLatin1String("customers-error")
            ? QStringLiteral("?search=Cliente")
            : QString();
        figures = measure(
            [&] {
                if (kind == QLatin1String("typing"))
                    typeSlowly(client.search, QStringLiteral("Cliente"));
                else if (kind == QLatin1String("customers-error"))
                    client.search->setText(QStringLiteral("Cliente"));
                else
                    client.get();
            },
            [&]() -> QWidget* {
                if (client.answered != wanted)
                    return nullptr;
                return status == 200 ? client.list->viewport() : client.error;
            });
    } else {
        GlobalErrorDialog::install();
        RootWindow* root = GuiHelpers::showRoot();
        root->resize(1400, 800);
        ApiCore::api = backend->apiUrl();
        QTest::qWait(100);
        if (kind == QLatin1String("typing") || kind == QLatin1String("customers-error")) {
            auto* screen = new CustomersScreen;
            Navigator::instance().push(screen);
            QTest::qWait(100);
            QLineEdit* field = screen->searchField();
            field->setFocus();
            figures = measure(
                [&] {
                    if (kind == QLatin1String("typing"))
                        typeSlowly(field, QStringLiteral("Cliente"));
                    else
                        field->setText(QStringLiteral("Cliente"));
                },
                [&]() -> QWidget* {
                    if (field->text() != QLatin1String("Cliente"))
                        return nullptr;
                    if (status != 200) {
                        const QList<OverlayLayer*> cards = GuiHelpers::layersWith(QStringLiteral("globalErrorDialog"));
                        return cards.isEmpty() ? nullptr : cards.first();
                    }
                    if (screen->state() != CustomersScreen::State::List || screen->model()->rowCount() != size)
                        return nullptr;
                    return screen->list()->viewport();
                });
        } else {
            QPointer<TabsPage> page;
            figures = measure(
                [&] {
                    page = new TabsPage;
                    Navigator::instance().push(page);
                },
                [&]() -> QWidget* {
                    if (status != 200)
                        return snackbarShown(root);
                    TabsController& tabs = TabsController::instance();
                    return page && !tabs.isLoading() && tabs.orders().size() == 20 ? page.data() : nullptr;
                });
        }
        delete root;
    }
    std::printf("stall %.1f rss %.1f start %.1f shown %.1f%s\n", figures.stallMs, double(figures.rssKb) / 1024.0,
        double(figures.startKb) / 1024.0, figures.shownMs, figures.ok ? "" : " (not shown)");
    onServer([backend] { delete backend; });
    serverThread.quit();
    serverThread.wait();
    return figures.ok ? 0 : 1;
}

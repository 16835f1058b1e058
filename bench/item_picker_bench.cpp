#include "app/widgets/pickers/item_picker.h"
#include "bench_main.h"
#include "platform/app_settings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "round_timings.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QAbstractListModel>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

#include <map>

// One keystroke in the item picker over a catalogue of 5,000 and of 50,000 entries (BRISANEL_BENCH_ITEMS): the key, the
// filter, the model update, the layout and the painting of the rows in view, timed one by one. The baseline is a plain
// QLineEdit over a QListView whose model filters a vector of the same names, folded once, by a linear scan: the same
// size, in the same run. The catalogue's items have photos, as a real one's do.
class BenchItemPicker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void keystroke_data();
    void keystroke();

private:
    ItemPicker* pickerOver(int count);

    std::unique_ptr<BackendFixture> m_fx;
    QPointer<RootWindow> m_root;
    std::map<int, QPointer<ItemPicker>> m_pickers;
    std::map<int, QStringList> m_names;
};

namespace {
// The yardstick: the names folded once, each keystroke a linear scan for the rows that contain the typed text.
class LinearFilterModel : public QAbstractListModel {
public:
    explicit LinearFilterModel(const QStringList& names, QObject* parent)
        : QAbstractListModel(parent)
    {
        for (const QString& name : names) {
            m_names.push_back(name);
            m_folded.push_back(PickerDialog::folded(name));
        }
        setFilter(QString());
    }
    void setFilter(const QString& typed)
    {
        const QString query = PickerDialog::folded(typed);
        beginResetModel();
        m_shown.clear();
        for (int i = 0; i < int(m_folded.size()); ++i)
            if (m_folded[size_t(i)].contains(query))
                m_shown.push_back(i);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_shown.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_names[size_t(m_shown[size_t(index.row())])];
    }

private:
    std::vector<QString> m_names;
    std::vector<QString> m_folded;
    std::vector<int> m_shown;
};

Json benchCatalogue(int count, QStringList* names, const QString& photoBase)
{
    const char* words[] = {"Corte", "Barba", "Escova", "Pomada", "Hidratação", "Coloração", "Manicure", "Kit"};
    const char* types[] = {"Product", "Service", "Combo"};
    Json items = Json::array();
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromUtf8(words[i % 8]))
                                 .arg(i)
                                 .arg(QString::fromUtf8(words[(i / 8) % 8]));
        names->append(name);
        items.push_back(Json {{"id", 1000 + i}, {"name", name.toStdString()}, {"item_type", types[i % 3]},
            {"amount", "19.90"}, {"available", double(i % 7)},
            {"photo_url", QStringLiteral("%1/photos/%2.jpg").arg(photoBase).arg(1000 + i).toStdString()}});
    }
    return items;
}

// Every round is one keystroke: the key, or the Backspace that takes it away again.
void benchTypeRound(QLineEdit* edit, QListView* view, char key, int round)
{
    if (round % 2 == 0)
        QTest::keyClick(edit, key);
    else
        QTest::keyClick(edit, Qt::Key_Backspace);
    view->doItemsLayout();
    view->viewport()->repaint();
}
} // namespace

void BenchItemPicker::initTestCase()
{
    m_fx = std::make_unique<BackendFixture>();
    AppSettings::current().apiUrl = m_fx->backend.apiUrl();
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    m_fx->signIn(QStringLiteral("tok"), 1);
}

void BenchItemPicker::cleanupTestCase()
{
    delete m_root;
    m_fx.reset();
}

ItemPicker* BenchItemPicker::pickerOver(int count)
{
    if (QPointer<ItemPicker> open = m_pickers[count])
        return open;
    QStringList names;
    m_fx->backend.onJson(
        "GET", QStringLiteral("/items"), 200, Json {{"items", benchCatalogue(count, &names, m_fx->backend.rootUrl())}});
    m_names[count] = names;
    auto* picker = new ItemPicker;
    Navigator::instance().showDialog(picker);
    if (!QTest::qWaitFor([picker] { return !picker->isLoading(); }, 60000))
        return nullptr;
    QCoreApplication::processEvents();
    m_pickers[count] = picker;
    return picker;
}

void BenchItemPicker::keystroke_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<char>("key");
    // BRISANEL_BENCH_ITEMS="5000" keeps CTest's run to the smaller catalogue: the 50,000 one takes a minute to
    // build and serve in a sanitized build, longer on a busy machine.
    QList<int> counts {5000, 50000};
    if (const QString asked = qEnvironmentVariable("BRISANEL_BENCH_ITEMS"); !asked.isEmpty()) {
        counts.clear();
        for (const QString& part : asked.split(QLatin1Char(','), Qt::SkipEmptyParts))
            counts.append(part.trimmed().toInt());
    }
    for (int count : counts) {
        const QByteArray n = QByteArray::number(count);
        QTest::newRow(QByteArray(n + " first letter").constData()) << count << QString() << 'c';
        QTest::newRow(QByteArray(n + " narrowing a word").constData()) << count << QStringLiteral("cor") << 't';
        QTest::newRow(QByteArray(n + " digits of the code").constData()) << count << QStringLiteral("12") << '3';
    }
}

void BenchItemPicker::keystroke()
{
    QFETCH(int, count);
    QFETCH(QString, prefix);
    QFETCH(char, key);
    ItemPicker* picker = pickerOver(count);
    QVERIFY(picker);
    QLineEdit* edit = picker->searchEdit();
    QListView* view = picker->listView();
    QVERIFY(view->isVisible());

    QWidget plain;
    auto* plainEdit = new QLineEdit(&plain);
    auto* plainView = new QListView(&plain);
    auto* names = new LinearFilterModel(m_names[count], &plain);
    plainView->setModel(names);
    plainView->setUniformItemSizes(true);
    connect(plainEdit, &QLineEdit::textChanged, names, &LinearFilterModel::setFilter);
    plainEdit->setGeometry(0, 0, view->width(), 40);
    plainView->setGeometry(0, 40, view->width(), view->height());
    plain.resize(view->width(), view->height() + 40);
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));

    const int rounds = RoundTimings::rounds(count > 5000 ? 200 : 400);
    edit->setText(prefix);
    edit->setCursorPosition(int(prefix.size()));
    plainEdit->setText(prefix);
    plainEdit->setCursorPosition(int(prefix.size()));
    const auto [ours, baseline] = RoundTimings::measure(
        rounds, [&](int round) { benchTypeRound(edit, view, key, round); },
        [&](int round) { benchTypeRound(plainEdit, plainView, key, round); });
    RoundTimings::print(QTest::currentDataTag(), rounds, ours, baseline);
    QVERIFY(picker->model()->rowCount() > 0);
    QCOMPARE(edit->text(), rounds % 2 ? prefix + QLatin1Char(key) : prefix);
}

BRISANEL_BENCH_MAIN(BenchItemPicker)
#include "item_picker_bench.moc"

#include "app/widgets/pickers/item_picker.h"
#include "platform/app_settings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QLineEdit>
#include <QListView>
#include <QtTest>

// One keystroke in the item picker over a catalogue of 5,000 entries: the filter, the model update, the
// layout and the painting of the rows in view.
class BenchItemPicker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void keystroke_data();
    void keystroke();

private:
    std::unique_ptr<BackendFixture> m_fx;
    QPointer<RootWindow> m_root;
    QPointer<ItemPicker> m_picker;
};

void BenchItemPicker::initTestCase()
{
    m_fx = std::make_unique<BackendFixture>();
    AppSettings::current().apiUrl = m_fx->backend.apiUrl();
    m_root = GuiHelpers::showRoot();
    m_fx->signIn(QStringLiteral("tok"), 1);
    const char* words[] = {"Corte", "Barba", "Escova", "Pomada", "Hidratação", "Coloração", "Manicure", "Kit"};
    const char* types[] = {"Product", "Service", "Combo"};
    Json items = Json::array();
    for (int i = 0; i < 5000; ++i) {
        Json item = {{"id", 1000 + i},
            {"name",
                QStringLiteral("%1 %2 %3")
                    .arg(QString::fromUtf8(words[i % 8]))
                    .arg(i)
                    .arg(QString::fromUtf8(words[(i / 8) % 8]))
                    .toStdString()},
            {"item_type", types[i % 3]}, {"amount", "19.90"}, {"available", double(i % 7)}};
        items.push_back(item);
    }
    m_fx->backend.onJson("GET", QStringLiteral("/items"), 200, Json {{"items", items}});
    m_picker = new ItemPicker;
    Navigator::instance().showDialog(m_picker);
    QTRY_VERIFY_WITH_TIMEOUT(!m_picker->isLoading(), 20000);
}

void BenchItemPicker::cleanupTestCase()
{
    delete m_root;
    m_fx.reset();
}

void BenchItemPicker::keystroke_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<char>("key");
    QTest::newRow("first letter") << QString() << 'c';
    QTest::newRow("narrowing a word") << QStringLiteral("cor") << 't';
    QTest::newRow("digits of the code") << QStringLiteral("12") << '3';
}

void BenchItemPicker::keystroke()
{
    QFETCH(QString, prefix);
    QFETCH(char, key);
    QLineEdit* edit = m_picker->searchEdit();
    QListView* view = m_picker->listView();
    edit->setText(prefix);
    edit->setCursorPosition(int(prefix.size()));
    bool typed = false;
    // Every round is one keystroke: the key, or the Backspace that takes it away again.
    QBENCHMARK
    {
        if (typed)
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClick(edit, key);
        typed = !typed;
        view->doItemsLayout();
        view->viewport()->repaint();
    }
    QVERIFY(m_picker->model()->rowCount() > 0);
}

QTEST_MAIN(BenchItemPicker)
#include "item_picker_bench.moc"

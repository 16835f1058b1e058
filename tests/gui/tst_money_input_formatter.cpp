/*
 * Checks how a line edit with a money formatter attached reshapes what the user types, deletes or
 * pastes: the digits are kept and the last two go after a comma. Qt Test runs the reshaping test
 * once for each row of its data function, which feeds one key at a time and compares text, caret
 * and selection after each. Text set by the program is tested apart, since it must stay as set
 * until the next user edit.
 */
#include "app/widgets/money_input_formatter.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

// Keys of a script: '\b' is Backspace, '\x16' pastes the clipboard; anything else is typed.
class TestMoneyInputFormatter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void userEditsAreReshaped_data();
    void userEditsAreReshaped();
    void programTextIsLeftAsSet();
};

void TestMoneyInputFormatter::userEditsAreReshaped_data()
{
    QTest::addColumn<QString>("start"); // set by the program
    QTest::addColumn<int>("cursor"); // -1: select all; else the caret position
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("texts"); // after each key

    QTest::newRow("key by key, then Backspace") << QString() << 0 << QString() << QStringLiteral("1234\b\b\b\b")
                                                << QStringList {"1", ",12", "1,23", "12,34", "1,23", ",12", "1", ""};
    QTest::newRow("typing over the selected 150,00")
        << QStringLiteral("150,00") << -1 << QString() << QStringLiteral("500") << QStringList {"5", ",50", "5,00"};
    // Caret position 3 is just after the comma, so Backspace removes only the comma; the digits
    // 1234 are untouched and give 12,34 again.
    QTest::newRow("deleted comma comes back")
        << QStringLiteral("12,34") << 3 << QString() << QStringLiteral("\b") << QStringList {"12,34"};
    QTest::newRow("zeros then a digit") << QString() << 0 << QString() << QStringLiteral("005")
                                        << QStringList {"0", ",00", "0,05"};
    // The 9 is inserted at the caret, after the 1, giving the digits 1923; it is the caret that
    // then jumps to the end.
    QTest::newRow("typed in the middle goes to the end")
        << QStringLiteral("1,23") << 1 << QString() << QStringLiteral("9") << QStringList {"19,23"};
    QTest::newRow("letter, minus and point dropped")
        << QStringLiteral("1,23") << 2 << QString() << QStringLiteral("a-.") << QStringList {"1,23", "1,23", "1,23"};
    // Only the digits 123456 survive the paste, and no thousands separator is put back.
    QTest::newRow("paste of a shown amount")
        << QString() << 0 << QStringLiteral("R$ 1.234,56") << QStringLiteral("\x16") << QStringList {"1234,56"};
    QTest::newRow("paste of letters only")
        << QString() << 0 << QStringLiteral("abc") << QStringLiteral("\x16") << QStringList {""};
}

void TestMoneyInputFormatter::userEditsAreReshaped()
{
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, clipboard);
    QFETCH(QString, keys);
    QFETCH(QStringList, texts);

    QLineEdit edit;
    MoneyInputFormatter::attach(&edit);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // The caret or selection must be set after the text, because setText moves the caret to the
    // end and drops a selection.
    edit.setText(start);
    if (cursor < 0)
        edit.selectAll();
    else
        edit.setCursorPosition(cursor);
    if (!clipboard.isEmpty())
        QApplication::clipboard()->setText(clipboard);

    // Stops a row whose two lists differ in length before texts.at(i) could run past the end.
    QCOMPARE(keys.size(), texts.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar key = keys.at(i);
        if (key == QLatin1Char('\b'))
            QTest::keyClick(&edit, Qt::Key_Backspace);
        else if (key == QChar(0x16))
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClicks(&edit, QString(key));
        QCOMPARE(edit.text(), texts.at(i));
        QCOMPARE(edit.cursorPosition(), int(edit.text().size()));
        QVERIFY(!edit.hasSelectedText());
    }
}

void TestMoneyInputFormatter::programTextIsLeftAsSet()
{
    QLineEdit edit;
    MoneyInputFormatter::attach(&edit);
    // None of these has the shape a user edit would produce, so a formatter that also reacted to
    // setText would change them.
    for (const QString& text : {QStringLiteral("150,0"), QStringLiteral("12345"), QStringLiteral("R$ 1,00")}) {
        edit.setText(text);
        QCOMPARE(edit.text(), text);
    }
    // The next user edit reshapes the whole text from its digits.
    edit.setCursorPosition(int(edit.text().size()));
    // The loop leaves R$ 1,00 in the field: its digits 100 followed by 5 make 1005, shown as
    // 10,05.
    QTest::keyClicks(&edit, QStringLiteral("5"));
    QCOMPARE(edit.text(), QStringLiteral("10,05"));
}

QTEST_MAIN(TestMoneyInputFormatter)
#include "tst_money_input_formatter.moc"

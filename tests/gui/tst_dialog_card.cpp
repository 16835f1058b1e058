/*
 * Shows DialogCard instances through Navigator inside a real root window and checks how they
 * behave for a user: which clicks close the layer, that markup in a text stays literal, that an
 * empty subtitle is hidden and that a card given a height share follows the window. The tests
 * build their cards from one factory, confirmation(), and change single fields of the setup before
 * the card is made from it. QtTest runs init() and cleanup() around each test and each data row,
 * so every case has its own root window.
 */
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class TestDialogCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void onlyDismissingPartsCloseTheCard_data();
    void onlyDismissingPartsCloseTheCard();
    void outsideTextShowsAsTypedInEveryPart_data();
    void outsideTextShowsAsTypedInEveryPart();
    void subtitleShowsOnlyWhenSet();
    void heightShareFollowsTheWindow();

private:
    // Each call creates new buttons, so every card gets its own pair and a setup is meant for one
    // card.
    static DialogCardSetup confirmation(bool withHead, const QString& title, const QString& text)
    {
        DialogCardSetup setup;
        setup.objectName = QStringLiteral("confirmCard");
        // Without this branch setup.head stays unset, so only a test that passed true may reach
        // through head->.
        if (withHead)
            setup.head
                = DialogCardSetup::Head {QColor(0xFD, 0xEC, 0xEC), QPixmap(), QIcon(), QStringLiteral("headClose")};
        setup.title = DialogCardSetup::Text(title).named(QStringLiteral("cardTitle"));
        setup.text = DialogCardSetup::Text(text).named(QStringLiteral("cardText"));
        auto* back = new QPushButton(QStringLiteral("Voltar"));
        back->setObjectName(QStringLiteral("backButton"));
        auto* confirm = new QPushButton(QStringLiteral("Confirmar"));
        confirm->setObjectName(QStringLiteral("confirmButton"));
        // The flag tells whether a click on the button also dismisses the card: Voltar closes it,
        // Confirmar leaves it open.
        setup.buttons = {{back, true}, {confirm, false}};
        return setup;
    }

    QPointer<RootWindow> m_root;
};

void TestDialogCard::init() { m_root = GuiHelpers::showRoot(); }

// The QPointer turns null once the window is gone, and deleting null does nothing.
void TestDialogCard::cleanup() { delete m_root; }

void TestDialogCard::onlyDismissingPartsCloseTheCard_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("closeDismisses");
    QTest::addColumn<bool>("closes");
    QTest::newRow("head close button") << QStringLiteral("headClose") << true << true;
    QTest::newRow("head close button the caller wires") << QStringLiteral("headClose") << false << false;
    QTest::newRow("dismissing button") << QStringLiteral("backButton") << true << true;
    // The caller wires it: the card must stay while its request runs.
    QTest::newRow("acting button") << QStringLiteral("confirmButton") << true << false;
}

void TestDialogCard::onlyDismissingPartsCloseTheCard()
{
    QFETCH(QString, clicked);
    QFETCH(bool, closeDismisses);
    QFETCH(bool, closes);
    DialogCardSetup setup = confirmation(true, QStringLiteral("Remover"), QStringLiteral("Deseja remover?"));
    setup.head->closeDismisses = closeDismisses;
    auto* card = new DialogCard(setup);
    // Guarded because the layer may be deleted after closing; the check below accepts a null
    // pointer as well as a closed layer.
    QPointer<OverlayLayer> layer = Navigator::instance().showDialog(card);
    auto* part = card->findChild<QAbstractButton*>(clicked);
    QVERIFY(part);
    QTest::mouseClick(part, Qt::LeftButton);
    // Closing may finish after the click returns, so it is polled. Staying open is read directly
    // after the click.
    if (closes)
        QTRY_VERIFY(!layer || layer->isClosed());
    else
        QVERIFY(layer && !layer->isClosed());
}

void TestDialogCard::outsideTextShowsAsTypedInEveryPart_data()
{
    QTest::addColumn<bool>("withHead");
    QTest::newRow("title in the head") << true;
    QTest::newRow("title over the text") << false;
}

void TestDialogCard::outsideTextShowsAsTypedInEveryPart()
{
    QFETCH(bool, withHead);
    // A customer named "<img src=...>" must never be rendered as markup.
    const QString markup = QStringLiteral("<b>x</b>");
    auto* card = new DialogCard(confirmation(withHead, markup, markup));
    OverlayLayer* layer = Navigator::instance().showDialog(card);
    // QLabel::text() returns the string as it was set, even when the label renders it as rich
    // text, so these comparisons need the labelsArePlain check beside them.
    QCOMPARE(GuiHelpers::child<QLabel>(layer, "cardTitle")->text(), markup);
    QCOMPARE(GuiHelpers::child<QLabel>(layer, "cardText")->text(), markup);
    QVERIFY(GuiHelpers::labelsArePlain(layer));
}

void TestDialogCard::subtitleShowsOnlyWhenSet()
{
    DialogCardSetup setup = confirmation(true, QStringLiteral("Vendas"), QString());
    // The text is empty but still named, so the label can be found before it has anything to show.
    setup.subtitle = DialogCardSetup::Text().named(QStringLiteral("cardSubtitle"));
    auto* card = new DialogCard(setup);
    OverlayLayer* layer = Navigator::instance().showDialog(card);
    auto* subtitle = GuiHelpers::child<QLabel>(layer, "cardSubtitle");
    // isVisibleTo(card) leaves out whether the card itself is on screen yet, so the result depends
    // on the label alone.
    QVERIFY(!subtitle->isVisibleTo(card));
    const QString markup = QStringLiteral("<b>3 vendas</b>");
    card->setSubtitle(markup);
    QVERIFY(subtitle->isVisibleTo(card));
    QCOMPARE(card->subtitle(), markup);
    QVERIFY(GuiHelpers::labelsArePlain(layer));
    card->setSubtitle(QString());
    QVERIFY(!subtitle->isVisibleTo(card));
}

void TestDialogCard::heightShareFollowsTheWindow()
{
    DialogCardSetup setup = confirmation(true, QStringLiteral("Lançamentos"), QString());
    setup.heightShare = 0.5;
    auto* card = new DialogCard(setup);
    Navigator::instance().showDialog(card);
    QTRY_VERIFY(card->isVisible() && card->parentWidget());
    // Integer division sets the expected height: a parent 601 high asks for a card of 300.
    QTRY_COMPARE(card->height(), card->parentWidget()->height() / 2);
    const int before = card->height();
    // The window starts at its smallest.
    m_root->resize(m_root->width(), m_root->height() + 200);
    // Growth is awaited first, since right after the resize the old heights could still match each
    // other and let the next comparison pass too early.
    QTRY_VERIFY(card->height() > before);
    QTRY_COMPARE(card->height(), card->parentWidget()->height() / 2);
}

QTEST_MAIN(TestDialogCard)
#include "tst_dialog_card.moc"

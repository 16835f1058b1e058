/*
 * Exercises ErrorDialogService::show against a live root window and inspects the resulting cards
 * through the widget tree. A fresh root is made before each test run and deleted afterwards, so no
 * card carries over from one data row to the next. Cards are fetched anew from the overlay layers,
 * and their labels and buttons are found by object name, which makes those names part of what the
 * tests pin down. The cases cover content, stacking order, closing, very long texts and a call
 * made with no root window.
 */
#include "app/services/error_dialog_service.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using GuiHelpers::layersWith;

class TestErrorCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsTitleMessageAndFechar();
    void detailsBoxOnlyForNonBlankDetails_data();
    void detailsBoxOnlyForNonBlankDetails();
    void staysAboveDialogsOpenedLater();
    void cardsStackAndCloseTopFirst_data();
    void cardsStackAndCloseTopFirst();
    void longDetailsScrollAndFecharStaysOnScreen();
    void longTextsShowTheirHeadAndLength_data();
    void longTextsShowTheirHeadAndLength();
    void nothingShowsWithoutARootWindow();

private:
    static QList<OverlayLayer*> cards() { return layersWith(QStringLiteral("errorCard")); }
    // The layer must hold a label with this object name, since the lookup result is dereferenced
    // directly.
    static QString messageOf(OverlayLayer* layer)
    {
        return layer->content()->findChild<QLabel*>(QStringLiteral("errorCardMessageLabel"))->text();
    }

    // QPointer turns null when the window is destroyed, so a test may delete the root itself and
    // cleanup() then deletes a null pointer, which does nothing.
    QPointer<RootWindow> m_root;
};

void TestErrorCard::init() { m_root = GuiHelpers::showRoot(); }

void TestErrorCard::cleanup() { delete m_root; }

void TestErrorCard::showsTitleMessageAndFechar()
{
    ErrorDialogService::show(QStringLiteral("Email e/ou senha inválido"), QStringLiteral("Login inválido"));
    QCOMPARE(cards().size(), 1);
    QWidget* card = cards().first()->content();
    QCOMPARE(cards().first()->kind(), LayerKind::Overlay);
    auto* title = card->findChild<QLabel*>(QStringLiteral("errorCardTitleLabel"));
    QCOMPARE(title->text(), QStringLiteral("Login inválido"));
    QVERIFY(title->font().bold());
    QCOMPARE(title->font().pixelSize(), 20);
    QCOMPARE(messageOf(cards().first()), QStringLiteral("Email e/ou senha inválido"));
    QVERIFY(card->width() <= 600);
    QVERIFY2(!Navigator::instance().isDialogOpen(), "the card is not one of the dialogs");

    auto* close = card->findChild<QPushButton*>(QStringLiteral("errorCardCloseButton"));
    QCOMPARE(close->text(), QStringLiteral("Fechar"));
    QTest::mouseClick(close, Qt::LeftButton);
    // No event loop runs between the click and this check, so the layer has to leave the list
    // during the click itself.
    QVERIFY(cards().isEmpty());
}

// QtTest calls this first, then runs the test of the same name once per row, with init() and
// cleanup() around each run.
void TestErrorCard::detailsBoxOnlyForNonBlankDetails_data()
{
    QTest::addColumn<QString>("details");
    QTest::addColumn<bool>("box");
    QTest::newRow("none") << QString() << false;
    QTest::newRow("spaces only") << QStringLiteral("   \t\n ") << false;
    QTest::newRow("text") << QStringLiteral("Falha de comunicação com o servidor: recusada") << true;
}

void TestErrorCard::detailsBoxOnlyForNonBlankDetails()
{
    QFETCH(QString, details);
    QFETCH(bool, box);
    ErrorDialogService::show(QStringLiteral("Não foi possível salvar"), QStringLiteral("Erro na venda"), details);
    QWidget* card = cards().first()->content();
    // Tests existence rather than visibility: a box that was created but hidden would still be
    // found and fail the blank rows.
    QCOMPARE(card->findChild<QWidget*>(QStringLiteral("errorCardDetailsBox")) != nullptr, box);
    if (box)
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardDetailsLabel"))->text(), details);
}

void TestErrorCard::staysAboveDialogsOpenedLater()
{
    ErrorDialogService::show(QStringLiteral("x"), QStringLiteral("Erro"));
    auto* later = new QLabel(QStringLiteral("pagamento"));
    later->setObjectName(QStringLiteral("paymentDialog"));
    later->setFixedSize(300, 200);
    Navigator::instance().showDialog(later);
    // The card was opened first yet must be last in the list, so a newer dialog has to be inserted
    // beneath it.
    QCOMPARE(Navigator::instance().layers().last(), cards().first());
    // The click lands on the card's layer, not on the dialog underneath.
    QCOMPARE(m_root->childAt(4, 4), cards().first());
}

void TestErrorCard::cardsStackAndCloseTopFirst_data()
{
    QTest::addColumn<bool>("byBarrier");
    QTest::newRow("Fechar") << false;
    QTest::newRow("tap on the barrier") << true;
}

void TestErrorCard::cardsStackAndCloseTopFirst()
{
    QFETCH(bool, byBarrier);
    ErrorDialogService::show(QStringLiteral("primeiro"), QStringLiteral("Erro"));
    ErrorDialogService::show(QStringLiteral("segundo"), QStringLiteral("Erro"));
    QCOMPARE(cards().size(), 2);
    QCOMPARE(messageOf(cards().last()), QStringLiteral("segundo"));

    // This pointer is used again after the layer has closed, so the test relies on the object
    // outliving its removal from the list.
    OverlayLayer* top = cards().last();
    if (byBarrier)
        GuiHelpers::clickBarrier(top);
    else
        QTest::mouseClick(
            top->content()->findChild<QPushButton*>(QStringLiteral("errorCardCloseButton")), Qt::LeftButton);
    QCOMPARE(cards().size(), 1);
    QCOMPARE(messageOf(cards().first()), QStringLiteral("primeiro"));

    // A second close of a card already closed changes nothing.
    top->close();
    QCOMPARE(cards().size(), 1);

    GuiHelpers::clickBarrier(cards().first());
    QVERIFY(cards().isEmpty());
}

void TestErrorCard::longDetailsScrollAndFecharStaysOnScreen()
{
    QString details;
    for (int i = 0; i < 400; ++i)
        details += QStringLiteral("linha %1 do relatório do servidor\n").arg(i);
    ErrorDialogService::show(QStringLiteral("Falhou"), QStringLiteral("Erro"), details);
    // Lets pending layout work run, so the button position and scroll range below are measured on
    // settled geometry.
    QCoreApplication::processEvents();
    OverlayLayer* layer = cards().first();
    QWidget* card = layer->content();
    auto* close = card->findChild<QPushButton*>(QStringLiteral("errorCardCloseButton"));
    const QRect closeInWindow(close->mapTo(m_root, QPoint(0, 0)), close->size());
    QVERIFY2(m_root->rect().contains(closeInWindow), "Fechar stays inside the window");
    // A maximum above zero means the 400 lines are taller than the viewport and can be scrolled.
    QVERIFY(card->findChild<QScrollArea*>(QStringLiteral("errorCardDetailsScrollArea"))->verticalScrollBar()->maximum()
        > 0);
}

void TestErrorCard::longTextsShowTheirHeadAndLength_data()
{
    QTest::addColumn<bool>("inDetails");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shownEnd"); // empty: shown whole
    QTest::newRow("message without spaces")
        << false << QString(16384, u'x') << "(mostrados 2.000 de 16.384 caracteres)";
    QTest::newRow("details without spaces") << true << QString(65536, u'y') << "(mostrados 2.000 de 65.536 caracteres)";
    // Five characters repeated 1000 times give 5,000; the cut at 2,000 falls just after a space,
    // and that space is expected before the ellipsis.
    QTest::newRow("words") << false << QStringLiteral("erro ").repeated(1000)
                           << "(mostrados 2.000 de 5.000 caracteres)";
    // Exactly 2,000 characters is still shown whole, with no ellipsis or count.
    QTest::newRow("at the limit") << true << QString(2000, u'z') << QString();
}

void TestErrorCard::longTextsShowTheirHeadAndLength()
{
    QFETCH(bool, inDetails);
    QFETCH(QString, text);
    QFETCH(QString, shownEnd);
    ErrorDialogService::show(
        inDetails ? QStringLiteral("Falhou") : text, QStringLiteral("Erro"), inDetails ? text : QString());
    const QString name = inDetails ? QStringLiteral("errorCardDetailsLabel") : QStringLiteral("errorCardMessageLabel");
    QString shown = cards().first()->content()->findChild<QLabel*>(name)->text();
    // Must come before the comparisons, because the inserted breaks are absent from the source
    // text and would also inflate the size.
    shown.remove(QChar(0x200B)); // the breaks a word too wide for the card gets
    if (shownEnd.isEmpty()) {
        QCOMPARE(shown, text);
        return;
    }
    QVERIFY(shown.startsWith(text.left(2000) + QStringLiteral("…")));
    QVERIFY2(shown.endsWith(shownEnd), qPrintable(shown.right(60)));
    // The head, the ellipsis and the longest ending take 2000 + 1 + 38 = 2039 characters, so
    // little else may be added.
    QVERIFY(shown.size() < 2100);
}

void TestErrorCard::nothingShowsWithoutARootWindow()
{
    delete m_root;
    ErrorDialogService::show(QStringLiteral("cedo"), QStringLiteral("Erro"));
    // A new root shows whether the earlier message was dropped or merely held back until a window
    // existed; the empty layer list proves it was dropped.
    m_root = GuiHelpers::showRoot();
    QVERIFY(Navigator::instance().layers().isEmpty());
}

QTEST_MAIN(TestErrorCard)
#include "tst_error_card.moc"

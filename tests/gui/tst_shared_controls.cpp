/*
 * Checks the shared buttons, form fields, drop-down and icons by driving them as a user would and
 * reading back pixels, geometry, text and focus. The theme is applied once before the first test,
 * so the colours and sizes compared here are those of the application style sheet. Tests with
 * several cases take their rows from the slot of the same name ending in _data, which Qt Test runs
 * first. Colour checks render a widget into an image through the small helpers at the top, while
 * checks on visibility, layout and focus show a real window and wait for it before asserting.
 */
#include "app/widgets/app_icons.h"
#include "app/widgets/flat_button.h"
#include "app/widgets/labelled_field.h"
#include "app/widgets/submit_button.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <optional>

using OptColour = std::optional<QColor>;
// Test columns carry their values in a QVariant, so the optional colour has to be a known
// metatype. The macro specialises a global template and therefore stays outside the anonymous
// namespace below.
Q_DECLARE_METATYPE(OptColour)

namespace {
// Renders the widget anew on each call, so a state changed just before is seen, and works on a
// widget that was never shown. The point is in image pixels, which match widget coordinates at a
// pixel ratio of 1.
QColor pixelAt(QWidget* widget, QPoint at) { return widget->grab().toImage().pixelColor(at); }

// Compares channel by channel with an inclusive limit and ignores alpha. With tolerance 30, a red
// of 200 matches 230 but not 231, however close the other channels are.
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor& c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); }
} // namespace

class TestSharedControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void briButtonKeepsItsFillInEveryState_data();
    void briButtonKeepsItsFillInEveryState();
    void briButtonRunsItsActionOnlyWhileEnabled();
    void submitButtonWithoutActionIsDisabledUntilGivenOne();
    void controlsKeepTheirBoxWithinTheParent_data();
    void controlsKeepTheirBoxWithinTheParent();
    void dropDownFieldDrawsNoNotchAtItsArrow_data();
    void dropDownFieldDrawsNoNotchAtItsArrow();
    void textFieldShowsTheValidatorsMessageOnValidate();
    void textFieldSubmitsTheTextOnEnter();
    void textFieldTakesFocusWhenFirstShown();
    void iconIsDrawnAtTheAskedPixelRatioInOneColour_data();
    void iconIsDrawnAtTheAskedPixelRatioInOneColour();
};

// Runs once before the other slots, so the widgets they build start out with the theme. The cast
// holds because QTEST_MAIN creates a QApplication when the test is built with Qt Widgets.
void TestSharedControls::initTestCase()
{
    // The application style sheet and Fusion are in force, as in the program.
    Theme::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
}

void TestSharedControls::briButtonKeepsItsFillInEveryState_data()
{
    QTest::addColumn<OptColour>("given");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QColor>("expected");
    // A press adds only a light overlay over the fill.
    QTest::addColumn<int>("tolerance");
    const QColor red(200, 30, 30);
    // An empty optional leaves the fill to the button. The disabled rows expect exactly the
    // enabled colour, with tolerance 0, so a greyed fill fails.
    QTest::newRow("default fill") << OptColour() << true << false << QColor(86, 157, 201) << 0;
    QTest::newRow("default fill, disabled") << OptColour() << false << false << QColor(86, 157, 201) << 0;
    QTest::newRow("given fill") << OptColour(red) << true << false << red << 0;
    QTest::newRow("given fill, disabled") << OptColour(red) << false << false << red << 0;
    QTest::newRow("given fill, pressed") << OptColour(red) << true << true << red << 30;
}

void TestSharedControls::briButtonKeepsItsFillInEveryState()
{
    QFETCH(OptColour, given);
    QFETCH(bool, enabled);
    QFETCH(bool, pressed);
    QFETCH(QColor, expected);
    QFETCH(int, tolerance);
    FlatButton button(
        QStringLiteral("Nova Venda"), [] {}, given);
    // The button is never shown and no layout sizes it, so the size is set by hand to make the
    // sampled point meaningful. At 200 by 40, (12, 20) lies at mid-height near the left end, away
    // from the centre.
    button.resize(200, 40);
    button.setEnabled(enabled);
    // Gives the pressed look without a click, so the action does not run.
    button.setDown(pressed);
    const QColor seen = pixelAt(&button, QPoint(12, 20));
    QVERIFY2(near(seen, expected, tolerance), qPrintable(describe(seen)));
}

void TestSharedControls::briButtonRunsItsActionOnlyWhileEnabled()
{
    int runs = 0;
    FlatButton button(QStringLiteral("Ajuste"), [&runs] { ++runs; });
    button.resize(120, 40);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(runs, 1);
    // The same click is sent again after disabling. The count must stay at 1, which shows that the
    // first click ran the action once and the second was swallowed.
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(runs, 1);
}

void TestSharedControls::submitButtonWithoutActionIsDisabledUntilGivenOne()
{
    const QColor blue(33, 150, 243);
    int runs = 0;
    // An empty action is what disables this button; nothing here calls setEnabled. The fourth
    // argument is the fill expected in that state.
    SubmitButton button({}, QStringLiteral("ENVIAR"), blue, Theme::disabled, Qt::black);
    button.resize(600, 35);
    QVERIFY(!button.isEnabled());
    QCOMPARE(pixelAt(&button, QPoint(6, 10)), Theme::disabled);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(runs, 0);

    // Setting an action has to change both the enabled state and the painted fill, so each is
    // checked.
    button.setAction([&runs] { ++runs; });
    QVERIFY(button.isEnabled());
    QCOMPARE(pixelAt(&button, QPoint(6, 10)), blue);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(runs, 1);

    // Taking the action away must bring the disabled look back: the state follows the current
    // action and is not switched on for good.
    button.setAction({});
    QVERIFY(!button.isEnabled());
    QCOMPARE(pixelAt(&button, QPoint(6, 10)), Theme::disabled);
}

void TestSharedControls::controlsKeepTheirBoxWithinTheParent_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("parentWidth");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The expected width is the smaller of the parent's width and 600: a parent of 1000 gives 600,
    // one of 300 gives 300. The height stays the same in both cases.
    QTest::newRow("submit button, wide parent") << QStringLiteral("submit") << 1000 << 600 << 35;
    QTest::newRow("submit button, narrow parent") << QStringLiteral("submit") << 300 << 300 << 35;
    QTest::newRow("text field, wide parent") << QStringLiteral("field") << 1000 << 600 << 45;
    QTest::newRow("text field, narrow parent") << QStringLiteral("field") << 300 << 300 << 45;
}

void TestSharedControls::controlsKeepTheirBoxWithinTheParent()
{
    QFETCH(QString, control);
    QFETCH(int, parentWidth);
    QFETCH(int, width);
    QFETCH(int, height);
    QWidget parent;
    auto* layout = new QVBoxLayout(&parent);
    // With the default margins the control would get less than the parent's width, and the narrow
    // rows could not expect the full 300.
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* widget = nullptr;
    if (control == QLatin1String("submit"))
        widget = new SubmitButton([] {}, QStringLiteral("ENVIAR"), Qt::blue, Theme::disabled);
    else
        widget = new LabelledField(QStringLiteral("E-MAIL"));
    // The layout makes the control a child of the stack-allocated parent, which deletes it at the
    // end of the test.
    layout->addWidget(widget);
    // Takes up the height left over in the 200-pixel parent, so the control is not offered all of
    // it.
    layout->addStretch(1);
    parent.resize(parentWidth, 200);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QCOMPARE(widget->size(), QSize(width, height));
}

void TestSharedControls::dropDownFieldDrawsNoNotchAtItsArrow_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("ownSheet");
    QTest::newRow("plain field") << true << QString();
    QTest::newRow("disabled field") << false << QString();
    // As the appointment's "Duração" adds its own look over the global one.
    QTest::newRow("field with its own sheet") << true << QStringLiteral("QComboBox { border-radius: 8px; }");
}

void TestSharedControls::dropDownFieldDrawsNoNotchAtItsArrow()
{
    QFETCH(bool, enabled);
    QFETCH(QString, ownSheet);
    QComboBox box;
    box.addItems({QStringLiteral("10"), QStringLiteral("20")});
    box.setStyleSheet(ownSheet);
    box.setEnabled(enabled);
    box.resize(160, 40);
    const QImage picture = box.grab().toImage();
    // Just inside the border, along the drop-down part: the field's own fill. The base style's sunken button
    // used to draw a grey edge there, the dark notch at the arrow.
    const int w = box.width();
    const int h = box.height();
    QStringList notch;
    // Collects the dark points instead of asserting at the first one, because a QVERIFY inside the
    // lambda would only return from the lambda. The failure message then lists the whole notch.
    const auto check = [&](int x, int y) {
        const QColor c = picture.pixelColor(x, y);
        if (c.lightness() < 240)
            notch << QStringLiteral("(%1,%2) %3").arg(x).arg(y).arg(describe(c));
    };
    // Clear of the rounded corners.
    for (int y = 10; y < h - 10; ++y)
        check(w - 2, y);
    // For the 160 by 40 box this reads row 38 from x = 130 to 149, after the loop above has read
    // column 158 from y = 10 to 29. Both lines lie one pixel in from the outermost one.
    for (int x = w - 30; x < w - 10; ++x)
        check(x, h - 2);
    QVERIFY2(notch.isEmpty(), qPrintable(notch.join(QStringLiteral(", "))));
    // Guards against passing the notch check by losing the arrow altogether: at least one darker
    // pixel must remain in the right-hand 30 pixels, for the disabled field too.
    int chevron = 0;
    for (int y = 3; y < h - 3; ++y) {
        for (int x = w - 30; x < w - 3; ++x)
            chevron += picture.pixelColor(x, y).lightness() < 200 ? 1 : 0;
    }
    QVERIFY2(chevron > 0, "the arrow is still drawn");
}

void TestSharedControls::textFieldShowsTheValidatorsMessageOnValidate()
{
    // No edit is handed in here, so the field supplies its own, reached through lineEdit(). The
    // validator returns an empty string for valid text and otherwise the message to show.
    LabelledField field(
        QStringLiteral("E-MAIL"), nullptr, Qt::black, Theme::primary, Qt::white, {}, [](const QString& text) {
            return text.contains(u'@') ? QString() : QStringLiteral("Informe um e-mail válido");
        });
    field.resize(600, 80);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    auto* message = field.findChild<QLabel*>(QStringLiteral("textFormFieldErrorLabel"));
    QVERIFY(message);
    QVERIFY2(message->isHidden(), "nothing shows before the form validates");

    QTest::keyClicks(field.lineEdit(), QStringLiteral("ana"));
    // Typing alone shows no verdict in this test; the call to validate() both returns the result
    // and updates the label.
    QVERIFY(!field.validate());
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), QStringLiteral("Informe um e-mail válido"));
    // 45 is the height of the field box in the size test above, so the message must start at or
    // below its lower edge.
    QVERIFY2(message->geometry().top() >= 45, "the message sits under the field box");
    QCOMPARE(field.text(), QStringLiteral("ana"));

    // These keys are added after "ana", so the text now contains an @ and the second validation
    // has to clear the earlier error from both the label and errorText().
    QTest::keyClicks(field.lineEdit(), QStringLiteral("@brisanel.com"));
    QVERIFY(field.validate());
    QVERIFY(message->isHidden());
    QVERIFY(field.errorText().isEmpty());
}

void TestSharedControls::textFieldSubmitsTheTextOnEnter()
{
    QStringList submitted;
    // A caller's own edit keeps its name and holds the text.
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("emailLineEdit"));
    LabelledField field(QStringLiteral("E-MAIL"), edit, Qt::black, Theme::primary, Qt::white,
        [&submitted](const QString& text) { submitted << text; });
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // Finding the edit among the field's children shows that it was reparented, so the field
    // deletes it and the test must not.
    QCOMPARE(field.findChild<QLineEdit*>(QStringLiteral("emailLineEdit")), edit);
    QTest::keyClicks(edit, QStringLiteral("ana@brisanel.com"));
    // Keystrokes alone submit nothing; only Return does, once, and the text stays in the edit
    // afterwards.
    QVERIFY(submitted.isEmpty());
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(submitted, QStringList {QStringLiteral("ana@brisanel.com")});
    QCOMPARE(edit->text(), QStringLiteral("ana@brisanel.com"));
}

void TestSharedControls::textFieldTakesFocusWhenFirstShown()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // A plain edit placed first is the natural candidate for the initial focus, so the field has
    // to claim the focus itself for this test to pass.
    auto* before = new QLineEdit;
    before->setObjectName(QStringLiteral("otherLineEdit"));
    layout->addWidget(before);
    // Of two fields shown together the first takes the focus.
    auto* field = new LabelledField(QStringLiteral("E-MAIL"));
    layout->addWidget(field);
    auto* second = new LabelledField(QStringLiteral("SENHA"));
    layout->addWidget(second);
    window.show();
    // A widget reports focus only while its window is active, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(field->lineEdit()->hasFocus());
    QVERIFY(!second->lineEdit()->hasFocus());

    // A field that appears later, as in a dialog opened over the form, takes the focus in turn.
    auto* later = new LabelledField(QStringLiteral("CÓDIGO"));
    layout->addWidget(later);
    later->show();
    QTRY_VERIFY(later->lineEdit()->hasFocus());
}

void TestSharedControls::iconIsDrawnAtTheAskedPixelRatioInOneColour_data()
{
    // The icon mode travels as an int, which needs no metatype of its own, and is cast back when
    // the pixmap is requested.
    QTest::addColumn<int>("mode");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("normal, 1x") << int(QIcon::Normal) << 1.0;
    QTest::newRow("normal, 2x") << int(QIcon::Normal) << 2.0;
    // A disabled decoration (the fields' leading icons) must not come out greyed.
    QTest::newRow("disabled, 2x") << int(QIcon::Disabled) << 2.0;
    QTest::newRow("active, 1.5x") << int(QIcon::Active) << 1.5;
}

void TestSharedControls::iconIsDrawnAtTheAskedPixelRatioInOneColour()
{
    QFETCH(int, mode);
    QFETCH(qreal, ratio);
    const QColor red(200, 30, 30);
    const QIcon icon = AppIcons::icon(AppIcons::Icon::Error, red, 20);
    // A request for 64 by 64 still yields 20 by 20: the icon is not enlarged past the size it was
    // made with.
    QCOMPARE(icon.actualSize(QSize(64, 64)), QSize(20, 20));

    const QPixmap shown = icon.pixmap(QSize(20, 20), ratio, QIcon::Mode(mode));
    // The pixmap is measured in device pixels: 20 at ratio 1.5 gives 30, and at ratio 2 gives 40.
    QCOMPARE(shown.size(), QSize(20, 20) * ratio);
    QCOMPARE(shown.devicePixelRatio(), ratio);
    // Image pixels are device pixels, so the sample point is taken as a fraction of the image to
    // hit the same spot at each ratio: (6, 10) at 1x, (9, 15) at 1.5x and (12, 20) at 2x.
    const QImage image = shown.toImage();
    // The filled disc of the error icon, just off its centre line; the corners stay clear.
    const QColor inside = image.pixelColor(int(image.width() * 0.3), image.height() / 2);
    QVERIFY2(near(inside, red, 8), qPrintable(describe(inside)));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

QTEST_MAIN(TestSharedControls)
#include "tst_shared_controls.moc"

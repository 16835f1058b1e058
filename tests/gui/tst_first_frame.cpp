#include "platform/ui/first_frame.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Counts its own paints.
class PaintCounter : public QLabel {
public:
    using QLabel::QLabel;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        QLabel::paintEvent(event);
    }
};
} // namespace

// What the start-up mark waits for: the first frame of the window, children included.
class TestFirstFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsOnceAfterTheWholeFirstFrame();
    void windowClosedBeforeItsFirstFrameRunsNothing();
};

void TestFirstFrame::runsOnceAfterTheWholeFirstFrame()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* child = new PaintCounter(QStringLiteral("Entre com suas credenciais para continuar"), &window);
    layout->addWidget(child);
    window.resize(400, 200);

    QList<int> childPaintsSeen;
    FirstFrame::whenPainted(&window, [&] { childPaintsSeen << child->paints; });
    window.show();
    // Marking from a timer right after show() ran before anything was painted: the child had 0 paints.
    QTRY_COMPARE(childPaintsSeen.size(), 1);
    QVERIFY2(childPaintsSeen.first() > 0, "ran before the window's children were painted");

    // Later frames do not run it again.
    const int paintsBefore = child->paints;
    window.update();
    child->repaint();
    QTRY_VERIFY(child->paints > paintsBefore);
    QCoreApplication::processEvents();
    QCOMPARE(childPaintsSeen.size(), 1);
}

void TestFirstFrame::windowClosedBeforeItsFirstFrameRunsNothing()
{
    bool ran = false;
    auto* window = new QWidget;
    FirstFrame::whenPainted(window, [&ran] { ran = true; });
    window->show();
    delete window;

    // Another window's first frame shows the event loop has gone past where the deleted one would have painted.
    QWidget other;
    bool otherRan = false;
    FirstFrame::whenPainted(&other, [&otherRan] { otherRan = true; });
    other.show();
    QTRY_VERIFY(otherRan);
    QVERIFY(!ran);
}

QTEST_MAIN(TestFirstFrame)
#include "tst_first_frame.moc"

#pragma once

#include "platform/ui/overlay_host.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QtTest>

#include <functional>
#include <stdexcept>

class QPainter;
class QWidget;
class RootWindow;

namespace GuiHelpers {
// A shown root window of the minimum size, exposed, with the route "/" on it.
RootWindow* showRoot();
// The program's style, palette, font and style sheet while it lives, for pictures that look as the program does;
// the test's own look comes back after it.
class ProgramLook {
public:
    ProgramLook();
    ~ProgramLook();
    ProgramLook(const ProgramLook&) = delete;
    ProgramLook& operator=(const ProgramLook&) = delete;

private:
    QString m_style;
    QString m_styleSheet;
    QPalette m_palette;
    QFont m_font;
};
// Only when BRISANEL_SCREENSHOT_DIR is set: the widget, in the program's look, saved there as <name>.png.
// For looking at a screen by eye; never part of what a test checks.
void saveScreenshotIfAsked(QWidget* widget, const QString& name);
// Open layers of the navigator whose content has this objectName (any content when empty).
QList<OverlayLayer*> layersWith(const QString& contentName = QString());
// A click on the barrier, in a corner far from any centred content, once the layer has been up long enough to take it.
void clickBarrier(OverlayLayer* layer);
// False, naming each one in a warning, when a label shown under root holds text that reads as markup
// ("<b>x</b>") and is not plain text: back-end, store and user text must show as typed. QVERIFY it.
bool labelsArePlain(const QWidget* root);
// A widget's tooltip as the operator reads it, with any markup in it rendered.
QString toolTipAsShown(const QWidget* widget);
// A white picture of that size at that pixel ratio with what draw paints on it, for pixel comparisons.
QImage paintedOnWhite(const QSize& size, qreal ratio, const std::function<void(QPainter&)>& draw);

// What a test stops with once a missing widget is recorded as its failure.
struct LookupFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The child of that type and objectName; a missing one fails the test with a message instead of a null.
template <class T> T* child(const QObject* root, const char* name, const char* where = "the screen")
{
    T* found = root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (found)
        return found;
    const QByteArray message = QByteArray("no ") + T::staticMetaObject.className() + " named \"" + name + "\" on "
        + where + (root ? "" : " (it is not shown)");
    QTest::qFail(message.constData(), __FILE__, __LINE__);
    throw LookupFailed(message.toStdString());
}
} // namespace GuiHelpers

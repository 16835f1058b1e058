#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {
// Prints the mark in the event after the window's first paint, when the whole frame is painted: the same
// moment the program marks.
class FirstPaintMark : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [] {
                std::printf("first-window-shown\n");
                std::fflush(stdout);
                if (qEnvironmentVariableIsSet("BRISANEL_QUIT_AFTER_SHOW"))
                    QCoreApplication::quit();
            });
        }
        return false;
    }
};
} // namespace

// The yardstick of the start-up and memory benchmarks: a plain window of the program's title and minimum size
// with one line of text, so fonts are set up on both sides. Prints when its first frame is painted and quits
// then when asked to.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Brisanel PDV"));
    window.setMinimumSize(1400, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Entre com suas credenciais para continuar"), &window));
    FirstPaintMark mark;
    window.installEventFilter(&mark);
    window.resize(1400, 800);
    window.show();
    return app.exec();
}

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

// Shows an empty window, prints when it was first exposed, and quits when asked to.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1400, 800);
    window.show();
    QTimer::singleShot(0, &app, [] {
        std::printf("first-window-shown\n");
        std::fflush(stdout);
        if (qEnvironmentVariableIsSet("BRISANEL_QUIT_AFTER_SHOW"))
            QCoreApplication::quit();
    });
    return app.exec();
}

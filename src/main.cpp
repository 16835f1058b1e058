#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Brisanel PDV"));
    window.setMinimumSize(1400, 800);
    window.show();
    return app.exec();
}

#pragma once

#include <QApplication>

// The application object: an exception escaping a slot or an event handler ends in the global error
// dialog instead of ending the program.
class BrisanelApplication : public QApplication {
    Q_OBJECT

public:
    BrisanelApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

#pragma once

#include <QObject>

class QLineEdit;

// Cents-last typing on a money field: every edit the user makes (typing, deleting, pasting) is reshaped by
// Format::typedMoney and the caret goes to the end. Text the program sets is left as it is.
// Serves every money field of the counter and the cash register dialogs.
class MoneyInputFormatter : public QObject {
    Q_OBJECT

public:
    // Owned by the edit; the edit should have no validator or input mask of its own.
    static MoneyInputFormatter* attach(QLineEdit* edit);

private:
    explicit MoneyInputFormatter(QLineEdit* edit);
    void reshape();

    QLineEdit* m_edit;
};

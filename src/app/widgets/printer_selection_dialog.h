#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QButtonGroup;
class QPushButton;

// The printer choice: one radio item per printer, none chosen at first; "CONFIRMAR" closes its layer with the
// chosen name once there is one, "CANCELAR" with nothing.
class PrinterSelectionDialog : public QFrame {
    Q_OBJECT

public:
    explicit PrinterSelectionDialog(const QStringList& printers, QWidget* parent = nullptr);

    // The chosen printer, empty while none is.
    QString chosenPrinter() const;

private:
    void finish(const QVariant& result);

    QStringList m_printers;
    QButtonGroup* m_group;
    QPushButton* m_confirm;
};

// Lists the installed printers and lets the operator choose one. Without printers it says so in a snackbar
// and completes with nothing; it also completes with nothing when the operator cancels.
QCoro::Task<std::optional<QString>> showPrinterSelectionDialog();

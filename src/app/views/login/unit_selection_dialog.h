#pragma once

#include "app/models/unit.h"

#include <QFrame>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class ApplicationController;
class BusySpinner;
class QStackedWidget;
class UnitCard;

// How a unit reads on its card.
namespace UnitChoice {
// "1 unidade disponível", "2 unidades disponíveis".
QString countLine(int count);
// The first character of the name upper-cased, "?" without a name.
QString initialOf(const std::optional<QString>& name);
// The name on the card: "Unidade" when absent, as stored otherwise (an empty name shows nothing).
QString displayName(const std::optional<QString>& name);
// The card selected when the dialog opens: the unit with the stored id, else the first; -1 for no units.
int initialSelection(const std::vector<Unit>& units, std::optional<qint64> storedUnitId);
} // namespace UnitChoice

// The dialog in which a user of several units picks the one to work in. A tap on a card stores the
// unit id, starts the change of unit on the registered ApplicationController and closes the dialog;
// only the first tap counts. Show it with Navigator::showDialog.
class UnitSelectionDialog : public QFrame {
    Q_OBJECT

public:
    explicit UnitSelectionDialog(std::vector<Unit> units, QWidget* parent = nullptr);

    int selectedIndex() const { return m_selected; }
    bool isBusy() const { return m_busy; }
    QList<UnitCard*> cards() const { return m_cards; }

    // What a tap on a card does; false when the dialog was already busy.
    bool choose(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Unit> m_units;
    QList<UnitCard*> m_cards;
    int m_selected = -1;
    bool m_busy = false;
    QPointer<ApplicationController> m_controller;
    QStackedWidget* m_body;
    BusySpinner* m_spinner;
    QWidget* m_header = nullptr;
};

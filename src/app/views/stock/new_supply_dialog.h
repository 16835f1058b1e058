#pragma once

#include <QFrame>

#include <functional>

class LabelledField;

// The "NOVO INSUMO" dialog: name and the two whole quantities, checked on "CONFIRMAR".
class NewSupplyDialog : public QFrame {
    Q_OBJECT

public:
    explicit NewSupplyDialog(std::function<void()> onSupplyCreated, QWidget* parent = nullptr);

private:
    void confirm();

    std::function<void()> m_onSupplyCreated;
    LabelledField* m_name;
    LabelledField* m_available;
    LabelledField* m_minimum;
    // Set by the press that posts: the dialog is on its way out, and a second press in the same pass posts nothing.
    bool m_submitted = false;
};

#pragma once

#include "app/widgets/pickers/person_card_delegate.h"

#include <QListView>

// Cards filling the width, each at most 160 wide.
class PersonCardGrid : public QListView {
    Q_OBJECT

public:
    explicit PersonCardGrid(PersonCardLook look, QWidget* parent = nullptr);

    static constexpr int tileMaxWidth = 160;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PersonCardLook m_look;
};

#pragma once

#include <QWidget>

// The left half of the login screen: the brand on a gradient of the brand blues.
class LoginBrandPanel : public QWidget {
    Q_OBJECT

public:
    explicit LoginBrandPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

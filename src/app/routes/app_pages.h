#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

// The named pages of the root view; "/" is the login screen and the first route.
struct AppPage {
    QString name;
    std::function<QWidget*()> build;
};

namespace AppPages {
const std::vector<AppPage>& routes();
}

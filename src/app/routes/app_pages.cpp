#include "app/routes/app_pages.h"

#include <QLabel>

const std::vector<AppPage>& AppPages::routes()
{
    static const std::vector<AppPage> pages{
        {QStringLiteral("/"), [] { return static_cast<QWidget*>(new QLabel(QStringLiteral("Brisanel PDV"))); }},
    };
    return pages;
}

#include "app/routes/app_pages.h"

#include <QLabel>

const std::vector<AppPage>& AppPages::routes()
{
    static const std::vector<AppPage> pages{
        {QStringLiteral("/"),
         [] {
             auto* page = new QLabel(QStringLiteral("Brisanel PDV"));
             page->setObjectName(QStringLiteral("loginPage"));
             page->setAlignment(Qt::AlignCenter);
             return static_cast<QWidget*>(page);
         }},
    };
    return pages;
}

#include "app/routes/app_pages.h"

#include "app/routes/pages.h"

const std::vector<AppPage>& AppPages::routes()
{
    static const std::vector<AppPage> pages{
        {QStringLiteral("/"), [] { return Pages::login(); }},
    };
    return pages;
}

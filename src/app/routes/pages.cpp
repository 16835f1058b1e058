#include "app/routes/pages.h"

#include "app/views/login_page.h"

#include <QLabel>

namespace {
QWidget* plainScreen(const QString& title)
{
    auto* label = new QLabel(title);
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("placeholderScreen"));
    return label;
}
} // namespace

QWidget* Pages::login() { return new LoginPage; }

QWidget* Pages::home(int index) { return plainScreen(QStringLiteral("Início %1").arg(index)); }

QWidget* Pages::forgetPassword() { return plainScreen(QStringLiteral("Esqueceu a senha?")); }

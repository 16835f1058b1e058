#include "app/controllers/customer_controller.h"

#include "app/services/error_dialog_service.h"
#include "platform/controller_registry.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "services/api_error.h"
#include "services/api_service.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>

namespace {

// The round green check of the success card, drawn here: controllers use no widget kit.
QPixmap successMark(const QColor& color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, size / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal m = size / 12.0;
    p.drawEllipse(QRectF(m, m, size - 2 * m, size - 2 * m));
    QPainterPath check;
    check.moveTo(size * 0.30, size * 0.52);
    check.lineTo(size * 0.45, size * 0.66);
    check.lineTo(size * 0.72, size * 0.38);
    p.drawPath(check);
    return pixmap;
}

const QString defaultSaveError = QStringLiteral("Não foi possível realizar o cadastro!");

QString itemText(const Json& item) { return json::textForm(item); }

} // namespace

CustomerController::CustomerController(QObject* parent)
    : QObject(parent)
{
}

CustomerController& CustomerController::shared()
{
    ControllerRegistry& registry = ControllerRegistry::instance();
    if (CustomerController* registered = registry.find<CustomerController>())
        return *registered;
    return registry.put(std::make_unique<CustomerController>());
}

QCoro::Task<std::optional<Json>> CustomerController::create(CustomerFields customer)
{
    co_return co_await save(std::nullopt, std::move(customer));
}

QCoro::Task<std::optional<Json>> CustomerController::updateCustomer(QString id, CustomerFields customer)
{
    co_return co_await save(std::move(id), std::move(customer));
}

QCoro::Task<std::optional<Json>> CustomerController::save(std::optional<QString> id, CustomerFields customer)
{
    LifetimeGuard self {this};
    m_saving = true;
    Q_EMIT changed();
    std::optional<Json> saved;
    std::exception_ptr error;
    try {
        if (id)
            saved = co_await ApiService::updateCustomers(*id, std::move(customer));
        else
            saved = co_await ApiService::postCustomers(std::move(customer));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        showErrorDialog(error);
    } else {
        QPointer<OverlayLayer> card = showSuccessDialog();
        co_await QCoro::sleepFor(timings().successCard);
        if (card)
            card->close();
    }
    if (!self.gone()) {
        m_saving = false;
        Q_EMIT changed();
    }
    co_return error ? std::nullopt : saved;
}

OverlayLayer* CustomerController::showSuccessDialog()
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("customerSuccessCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QFrame#customerSuccessCard { background: white; border-radius: 16px; }"));
    card->setMinimumWidth(320);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(32, 28, 32, 28);
    column->setSpacing(16);
    auto* icon = new QLabel(card);
    icon->setPixmap(successMark(Theme::success, 72));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* text = new QLabel(QStringLiteral("Cadastro concluído com sucesso!"), card);
    text->setObjectName(QStringLiteral("customerSuccessLabel"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(
        QStringLiteral("font-size: 18px; font-weight: 600; color: %1;").arg(Theme::css(Theme::coolGrey800)));
    column->addWidget(text);

    return Navigator::instance().showDialog(card, DialogOptions::fixed());
}

void CustomerController::showErrorDialog(std::exception_ptr error)
{
    ErrorDialogService::show(extractErrorMessage(error), QStringLiteral("Erro"));
}

QString CustomerController::extractErrorMessage(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiError& apiError) {
        if (apiError.kind() == ApiError::Kind::BackendValue)
            return extractErrorMessage(apiError.value());
        Log::caught("Gravação do cliente"); // the back-end named no field: the operator reads the general text
    } catch (...) {
        Log::caught("Gravação do cliente");
    }
    return defaultSaveError;
}

QString CustomerController::extractErrorMessage(const Json& value)
{
    QStringList lines;
    if (value.is_string()) {
        lines << json::textForm(value);
    } else if (value.is_array()) {
        for (const Json& item : value)
            lines << itemText(item);
    } else if (value.is_object()) {
        for (const Json& entry : value) { // the values, in the map's order
            if (entry.is_array()) {
                for (const Json& item : entry)
                    lines << itemText(item);
            } else {
                lines << itemText(entry);
            }
        }
    }
    const QString text = lines.join(QLatin1Char('\n'));
    return text.trimmed().isEmpty() ? defaultSaveError : text;
}

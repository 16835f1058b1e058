#include "services/api_session.h"

#include "app/models/professional.h"
#include "app/models/unit.h"
#include "platform/local_store.h"
#include "platform/secure_store.h"
#include "services/api_catalogue.h"
#include "services/api_core.h"

// The sign-in reply, checked whole before anything is written. Not in the unnamed namespace: a coroutine
// frame holds one, and a frame may not have a field of internal linkage when this file is built in a batch.
namespace session_detail {
struct SignedIn {
    QString token;
    Json reply;
};
} // namespace session_detail

namespace {

using Form = ApiCore::FailForm;
using session_detail::SignedIn;

const QString tokenKey = QString::fromLatin1(SecureStore::tokenKey);

// A value as the reply sent it; an absent key is stored as null.
Json raw(const Json& object, const char* key)
{
    auto it = object.find(key);
    return it == object.end() ? Json(nullptr) : *it;
}


// A sign-in counts only with a 2xx status, a "result" other than "error", a token and an integer id:
// a gateway's error page must never overwrite the session with nulls.
SignedIn checkSignInReply(const ApiReply& reply)
{
    const Json body = reply.json();
    const bool refused = !body.is_object() || raw(body, "result") == Json("error") || reply.status < 200
        || reply.status > 299;
    if (refused)
        throw ApiCore::failure(reply, Form::Messages);
    const Json token = raw(body, "auth_token");
    if (!token.is_string() || token.get<std::string>().empty() || !json::int64Of(raw(body, "id")))
        throw ApiCore::failure(reply, Form::Messages);
    return {QString::fromStdString(token.get<std::string>()), body};
}

QCoro::Task<ApiReply> postSignIn(QString email, QString password)
{
    Json body = Json::object();
    body["email"] = json::str(email);
    body["password"] = json::str(password);
    co_return co_await ApiCore::send(ApiRequest::post(QStringLiteral("/users/signin"), std::move(body)),
        ApiCore::headers());
}

// The stored "units": each unit as sent, less its fiscal credentials.
Json unitsForStore(const Json& units)
{
    if (!units.is_array())
        return units;
    Json out = Json::array();
    for (const Json& unit : units)
        out.push_back(unitJsonWithoutCredentials(unit));
    return out;
}

Json professionalsForStore(const std::vector<Professional>& professionals)
{
    Json out = Json::array();
    for (const Professional& p : professionals)
        out.push_back(p.toJson());
    return out;
}

} // namespace

QCoro::Task<bool> SessionOperations::signin(QString email, QString password)
{
    const ApiReply reply = co_await postSignIn(std::move(email), std::move(password));
    const SignedIn signedIn = checkSignInReply(reply);
    const Json& body = signedIn.reply;

    // Every record is read before the first write, so a malformed reply changes nothing.
    const Json unitObject = ApiCore::objectUnder(body, "unit");
    const Unit unit = ApiCore::readRecords([&] { return Unit::fromJson(unitObject); });
    const Json units = raw(body, "units");
    if (!units.is_null())
        ApiCore::readRecords([&] { return unitsFromJsonArray(ApiCore::bareList(units)); });

    LocalStore& store = LocalStore::instance();
    co_await SecureStore::write(tokenKey, signedIn.token);
    std::exception_ptr failure;
    try {
        store.set(QStringLiteral("primaryColor"), raw(unitObject, "primary_color"));
        store.set(QStringLiteral("secondaryColor"), raw(unitObject, "secondary_color"));
        store.set(QStringLiteral("userId"), raw(body, "id"));
        store.set(QStringLiteral("unitId"), raw(unitObject, "id"));
        store.set(QStringLiteral("units"), unitsForStore(units));
        store.set(QStringLiteral("operatorId"), raw(body, "id"));
        store.set(QStringLiteral("operatorName"), raw(body, "name"));
        store.set(QStringLiteral("operatorPhoto"), raw(body, "avatar_url"));
        store.set(QStringLiteral("saleCategoryID"), raw(unitObject, "sale_category_id"));
        store.set(QStringLiteral("pickupID"), raw(unitObject, "pickup_category_id"));
        store.set(QStringLiteral("complementID"), raw(unitObject, "complement_category_id"));

        // Sent with the token and unit id just stored.
        const std::vector<Professional> professionals = co_await CatalogueOperations::getProfessionals();
        store.set(QStringLiteral("professionals"), professionalsForStore(professionals));
        store.set(QStringLiteral("unit"), unit.toJson());
        store.set(QStringLiteral("accesses"), raw(body, "accesses"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A sign-in reported as failed must not leave a live token behind.
        co_await SecureStore::remove(tokenKey);
        std::rethrow_exception(failure);
    }
    co_return true;
}

QCoro::Task<bool> SessionOperations::signinOperator(QString login, QString password)
{
    const ApiReply reply = co_await postSignIn(std::move(login), std::move(password));
    const SignedIn signedIn = checkSignInReply(reply);
    const Json& body = signedIn.reply;

    LocalStore& store = LocalStore::instance();
    const std::optional<QString> previousToken = co_await SecureStore::read(tokenKey);
    co_await SecureStore::write(tokenKey, signedIn.token);
    std::exception_ptr failure;
    try {
        store.set(QStringLiteral("userId"), raw(body, "id"));
        store.set(QStringLiteral("operatorId"), raw(body, "id"));
        store.set(QStringLiteral("operatorName"), raw(body, "name"));
        store.set(QStringLiteral("operatorPhoto"), raw(body, "avatar_url"));
        store.set(QStringLiteral("accesses"), raw(body, "accesses"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Hand the session back to the operator who was signed in before the failed switch.
        if (previousToken)
            co_await SecureStore::write(tokenKey, *previousToken);
        else
            co_await SecureStore::remove(tokenKey);
        std::rethrow_exception(failure);
    }
    co_return true;
}

QCoro::Task<bool> SessionOperations::signout() { co_return true; }

QCoro::Task<bool> SessionOperations::postChangeUnit(qint64 unitId)
{
    Json body = Json::object();
    body["unit_id"] = unitId;
    const ApiReply reply
        = co_await ApiCore::sendAuthorized(ApiRequest::post(QStringLiteral("/users/change_unit"), std::move(body)));
    if (reply.status != 200)
        throw ApiCore::failure(reply, Form::Messages);
    const Json parsed = reply.json();
    const Json unitObject = ApiCore::objectUnder(parsed, "unit");
    const Unit unit = ApiCore::readRecords([&] { return Unit::fromJson(unitObject); });

    LocalStore& store = LocalStore::instance();
    store.set(QStringLiteral("unit"), unit.toJson());
    store.set(QStringLiteral("accesses"), raw(parsed, "accesses"));
    store.set(QStringLiteral("unitId"), raw(unitObject, "id"));
    co_return true;
}

QCoro::Task<bool> SessionOperations::changePassword(QString currentPassword, QString newPassword)
{
    Json user = Json::object();
    user["current_password"] = json::str(currentPassword);
    user["new_password"] = json::str(newPassword);
    user["password_confirmation"] = json::str(newPassword);
    Json body = Json::object();
    body["user"] = std::move(user);
    const ApiReply reply = co_await ApiCore::sendAuthorized(
        ApiRequest::post(QStringLiteral("/users/change_password"), std::move(body)));
    if (reply.status != 200)
        co_return false;
    const Json parsed = reply.json();
    co_return parsed.is_object() && raw(parsed, "result") == Json("success");
}

QCoro::Task<bool> SessionOperations::forgetPassword(QString email)
{
    Json body = Json::object();
    body["email"] = json::str(email);
    const ApiReply reply = co_await ApiCore::sendAuthorized(
        ApiRequest::post(QStringLiteral("/users/forget_password"), std::move(body)));
    if (reply.status == 200)
        co_return true;
    const Json parsed = reply.json();
    if (parsed.is_object() && parsed.contains("error")) {
        if (parsed["error"].is_null())
            throw ApiError(ApiError::Kind::Generic, QString(), reply.status);
        throw ApiError::backendValue(parsed["error"], reply.status);
    }
    throw ApiError(ApiError::Kind::FixedText, QStringLiteral("Unknown error occurred."), reply.status);
}

#include "services/api_session.h"

#include "app/models/professional.h"
#include "app/models/unit.h"
#include "platform/local_store.h"
#include "platform/secure_store.h"
#include "services/api_catalogue.h"
#include "services/api_core.h"
#include "services/store_keys.h"

#include <QDebug>

#include <algorithm>

// The sign-in reply, checked whole before anything is written. Not in the unnamed namespace: a coroutine
// frame holds one, and a frame may not have a field of internal linkage when this file is built in a batch.
namespace session_detail {
struct SignedIn {
    QString token;
    Json reply;
};

// The writes of one sign-in or operator switch. Each key's value before its first write is kept, so that
// a failure part-way puts every key back as it was instead of leaving two sessions mixed in the store.
class SessionWrite {
public:
    QCoro::Task<void> writeToken(QString token)
    {
        if (!m_tokenWritten) {
            m_previousToken = co_await SecureStore::read(StoreKey::authToken);
            m_tokenWritten = true;
        }
        co_await SecureStore::write(StoreKey::authToken, token);
    }

    void set(QLatin1StringView key, const Json& value)
    {
        LocalStore& store = LocalStore::instance();
        const QString name(key);
        const bool seen
            = std::any_of(m_previous.begin(), m_previous.end(), [&name](const auto& p) { return p.first == name; });
        std::optional<Json> previous = store.get(name);
        try {
            store.set(name, value);
        } catch (const StoreWriteError& e) {
            // A refused write leaves its key as it was: nothing to put back for it.
            throw ApiError(ApiError::Kind::Storage, QString::fromUtf8(e.what()));
        }
        if (!seen)
            m_previous.emplace_back(name, std::move(previous));
    }

    // Last written first. A key that cannot be put back is reported and the others still are.
    enum class Token { Restore, Remove };
    QCoro::Task<void> rollBack(Token token)
    {
        LocalStore& store = LocalStore::instance();
        for (auto it = m_previous.rbegin(); it != m_previous.rend(); ++it) {
            try {
                if (it->second)
                    store.set(it->first, *it->second);
                else
                    store.remove(it->first);
            } catch (const std::exception& e) {
                qWarning().noquote() << "Não foi possível restaurar" << it->first
                                     << "no armazenamento local:" << e.what();
            }
        }
        if (token == Token::Restore && m_tokenWritten && m_previousToken)
            co_await SecureStore::write(StoreKey::authToken, *m_previousToken);
        else if (token == Token::Remove || m_tokenWritten)
            co_await SessionOperations::removeSessionToken();
    }

private:
    std::vector<std::pair<QString, std::optional<Json>>> m_previous;
    std::optional<QString> m_previousToken;
    bool m_tokenWritten = false;
};
} // namespace session_detail

namespace {

using Form = ApiCore::FailForm;
using session_detail::SessionWrite;
using session_detail::SignedIn;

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
    const bool refused
        = !body.is_object() || raw(body, "result") == Json("error") || reply.status < 200 || reply.status > 299;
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
    ApiRequest request = ApiRequest::post(QStringLiteral("/users/signin"), std::move(body));
    request.limitedAsRead = true; // the operator waits on the login's spinner
    co_return co_await ApiCore::send(std::move(request), ApiCore::headers());
}

// The operator shown and charged from now on, as both sign-in operations write it.
void writeOperator(SessionWrite& write, const Json& body)
{
    write.set(StoreKey::operatorId, raw(body, "id"));
    write.set(StoreKey::operatorName, raw(body, "name"));
    write.set(StoreKey::operatorPhoto, raw(body, "avatar_url"));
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

QCoro::Task<void> SessionOperations::removeSessionToken()
{
    ApiCore::dropConnections(); // the next session reads on connections of its own
    co_await SecureStore::remove(StoreKey::authToken);
}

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

    SessionWrite write;
    std::exception_ptr failure;
    try {
        co_await write.writeToken(signedIn.token);
        write.set(StoreKey::primaryColor, raw(unitObject, "primary_color"));
        write.set(StoreKey::secondaryColor, raw(unitObject, "secondary_color"));
        write.set(StoreKey::userId, raw(body, "id"));
        write.set(StoreKey::unitId, raw(unitObject, "id"));
        write.set(StoreKey::units, unitsForStore(units));
        writeOperator(write, body);
        write.set(StoreKey::saleCategoryId, raw(unitObject, "sale_category_id"));
        write.set(StoreKey::pickupId, raw(unitObject, "pickup_category_id"));
        write.set(StoreKey::complementId, raw(unitObject, "complement_category_id"));

        // Sent with the token and unit id just stored.
        const std::vector<Professional> professionals = co_await CatalogueOperations::getProfessionals();
        write.set(StoreKey::professionals, professionalsForStore(professionals));
        write.set(StoreKey::unit, unit.toJson());
        write.set(StoreKey::accesses, raw(body, "accesses"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A sign-in reported as failed leaves the earlier keys and no live token.
        co_await write.rollBack(SessionWrite::Token::Remove);
        std::rethrow_exception(failure);
    }
    co_return true;
}

QCoro::Task<bool> SessionOperations::signinOperator(QString login, QString password)
{
    const ApiReply reply = co_await postSignIn(std::move(login), std::move(password));
    const SignedIn signedIn = checkSignInReply(reply);
    const Json& body = signedIn.reply;

    SessionWrite write;
    std::exception_ptr failure;
    try {
        co_await write.writeToken(signedIn.token);
        write.set(StoreKey::userId, raw(body, "id"));
        writeOperator(write, body);
        write.set(StoreKey::accesses, raw(body, "accesses"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Hand the whole session back to the operator who was signed in before the failed switch.
        co_await write.rollBack(SessionWrite::Token::Restore);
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
    ApiCore::dropConnections(); // reads of the new unit start on new connections
    if (reply.status != 200)
        throw ApiCore::failure(reply, Form::Messages);
    const Json parsed = reply.json();
    const Json unitObject = ApiCore::objectUnder(parsed, "unit");
    const Unit unit = ApiCore::readRecords([&] { return Unit::fromJson(unitObject); });

    LocalStore& store = LocalStore::instance();
    store.set(StoreKey::unit, unit.toJson());
    store.set(StoreKey::accesses, raw(parsed, "accesses"));
    store.set(StoreKey::unitId, raw(unitObject, "id"));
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
    const ApiReply reply
        = co_await ApiCore::sendAuthorized(ApiRequest::post(QStringLiteral("/users/change_password"), std::move(body)));
    if (reply.status != 200)
        co_return false;
    const Json parsed = reply.json();
    co_return parsed.is_object() && raw(parsed, "result") == Json("success");
}

QCoro::Task<bool> SessionOperations::forgetPassword(QString email)
{
    Json body = Json::object();
    body["email"] = json::str(email);
    const ApiReply reply
        = co_await ApiCore::sendAuthorized(ApiRequest::post(QStringLiteral("/users/forget_password"), std::move(body)));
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

#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Ordered: request bodies keep the key order the back-end expects, and the store file stays readable.
using Json = nlohmann::ordered_json;

// A record read met a value of the wrong kind, or missed a required one.
class JsonTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A document nested deeper than the limit. The library copies, prints and compares values recursively, so a
// deep enough document would exhaust the stack long after it was read.
class JsonDepthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {

// Far beyond any reply, record or store file; far below what a 1 MB stack holds.
inline constexpr int maxDepth = 256;

inline std::string key(const char* k) { return std::string(k); }

// Whether no more than `limit` brackets outside strings are open at any point of the text. On a valid text that is
// the nesting the parser reaches; on an invalid one it can only count more, never less.
inline bool nestsWithin(const QByteArray& bytes, int limit)
{
    int open = 0;
    bool inString = false;
    for (const char *p = bytes.constBegin(), *end = bytes.constEnd(); p != end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\') {
                if (++p == end)
                    break;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++open > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --open;
        }
    }
    return true;
}

// Throws Json::exception for a text that is not JSON (or holds a number beyond a double), JsonDepthError for one
// nested deeper than maxDepth: refused while reading, before a deep value exists.
inline Json parse(const QByteArray& bytes)
{
    // A text that cannot nest that deep is read without the callback, which the parser would call on every value:
    // a search reply of 10,000 customers reaches its screen a quarter sooner.
    if (nestsWithin(bytes, maxDepth))
        return Json::parse(bytes.constBegin(), bytes.constEnd());
    const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)
            && depth >= maxDepth)
            throw JsonDepthError("JSON aninhado além de " + std::to_string(maxDepth) + " níveis");
        return true;
    };
    return Json::parse(bytes.constBegin(), bytes.constEnd(), limitDepth);
}
inline Json parse(const QString& text) { return parse(text.toUtf8()); }
inline QByteArray dump(const Json& value) { return QByteArray::fromStdString(value.dump()); }

inline QString toQString(const std::string& s) { return QString::fromStdString(s); }
inline std::string fromQString(const QString& s) { return s.toStdString(); }
inline Json str(const QString& s) { return Json(s.toStdString()); }
inline Json optStr(const std::optional<QString>& s) { return s ? Json(s->toStdString()) : Json(nullptr); }
template <typename T> Json opt(const std::optional<T>& v) { return v ? Json(*v) : Json(nullptr); }

[[noreturn]] inline void fail(const char* k, const char* expected)
{
    throw JsonTypeError(std::string("campo \"") + k + "\": esperado " + expected);
}

inline const Json& requireObject(const Json& j, const char* what = "registro")
{
    if (!j.is_object())
        throw JsonTypeError(std::string(what) + ": esperado um objeto JSON");
    return j;
}

inline const Json& requireArray(const Json& j, const char* what = "lista")
{
    if (!j.is_array())
        throw JsonTypeError(std::string(what) + ": esperada uma lista JSON");
    return j;
}

// The value under a key, or nullptr when absent or null.
inline const Json* find(const Json& j, const char* k)
{
    requireObject(j);
    auto it = j.find(k);
    if (it == j.end() || it->is_null())
        return nullptr;
    return &*it;
}

// An integer value as a qint64; none for any other kind and for one beyond INT64_MAX, which would wrap.
inline std::optional<qint64> int64Of(const Json& v)
{
    if (!v.is_number_integer())
        return std::nullopt;
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return v.get<qint64>();
}

// A real that is a whole number inside qint64; none for a fraction, NaN, infinity or anything at or beyond 2^63
// either way, where the conversion would be undefined.
inline std::optional<qint64> int64OfReal(double value)
{
    if (!std::isfinite(value) || value != std::trunc(value))
        return std::nullopt;
    // 2^63 is a real exactly; every whole real strictly inside (-2^63 - 1, 2^63) converts.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return std::nullopt;
    return qint64(value);
}

// Any JSON number that is a whole count inside qint64 (7 or 7.0); none for another kind, a fraction or a value
// beyond qint64.
inline std::optional<qint64> int64OfNumber(const Json& v)
{
    if (v.is_number_integer())
        return int64Of(v);
    if (v.is_number_float())
        return int64OfReal(v.get<double>());
    return std::nullopt;
}

// Integers only: a real such as 1.0 is a different kind and fails, and so does an integer beyond qint64. The
// value as find() gives it (nullptr when absent or null), named `k` in the failure.
inline std::optional<qint64> optInt(const Json* v, const char* k)
{
    if (!v)
        return std::nullopt;
    const std::optional<qint64> value = int64Of(*v);
    if (!value)
        fail(k, "inteiro");
    return value;
}

inline std::optional<qint64> optInt(const Json& j, const char* k) { return optInt(find(j, k), k); }

// Reals only: an integer literal such as 0 is a different kind and fails.
inline std::optional<double> optReal(const Json& j, const char* k)
{
    const Json* v = find(j, k);
    if (!v)
        return std::nullopt;
    if (!v->is_number_float())
        fail(k, "número real");
    return v->get<double>();
}

// Any JSON number, integer or real.
inline std::optional<double> optNumber(const Json& j, const char* k)
{
    const Json* v = find(j, k);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        fail(k, "número");
    return v->get<double>();
}

// A value as find() gives it (nullptr when absent or null), named `k` in the failure; read without a copy of it.
inline std::optional<QString> optString(const Json* v, const char* k)
{
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        fail(k, "texto");
    return QString::fromStdString(v->get_ref<const std::string&>());
}

inline std::optional<QString> optString(const Json& j, const char* k) { return optString(find(j, k), k); }

inline std::optional<bool> optBool(const Json& j, const char* k)
{
    const Json* v = find(j, k);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        fail(k, "booleano");
    return v->get<bool>();
}

inline std::optional<Json> optObject(const Json& j, const char* k)
{
    const Json* v = find(j, k);
    if (!v)
        return std::nullopt;
    if (!v->is_object())
        fail(k, "objeto");
    return *v;
}

inline std::optional<Json> optArray(const Json& j, const char* k)
{
    const Json* v = find(j, k);
    if (!v)
        return std::nullopt;
    if (!v->is_array())
        fail(k, "lista");
    return *v;
}

// A text read as a number with a decimal point ("12.5"); none for anything else. Infinity and NaN do not count.
inline std::optional<double> parseDecimal(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok); // C locale: "," is not a decimal point
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The text form of any value: a text as it is, a number as its decimal text, anything else as written in JSON.
inline QString textForm(const Json& v)
{
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    return QString::fromStdString(v.dump());
}

// Any value held as its text form; none when absent or null.
inline std::optional<QString> optAnyText(const Json& j, const char* k)
{
    const Json* v = find(j, k);
    if (!v)
        return std::nullopt;
    return textForm(*v);
}

// A text that must read as a number; none when absent or null.
inline std::optional<double> optNumericText(const Json& j, const char* k)
{
    const Json* v = find(j, k);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        fail(k, "texto numérico");
    auto value = parseDecimal(textForm(*v));
    if (!value)
        fail(k, "texto numérico");
    return value;
}

// A text read as a number; a text that does not read gives none as well.
inline std::optional<double> optLenientNumericText(const Json& j, const char* k)
{
    const Json* v = find(j, k);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        fail(k, "texto numérico");
    return parseDecimal(textForm(*v));
}

// A JSON number or a text that reads as one; none when absent or null.
inline std::optional<double> optNumberOrNumericText(const Json& j, const char* k)
{
    const Json* v = find(j, k);
    if (!v)
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    return optNumericText(j, k);
}

// Any value whose text form reads as a number (12.5 or "12.5"); 0 when absent or null.
inline double amount(const Json& j, const char* k)
{
    const Json* v = find(j, k);
    if (!v)
        return 0.0;
    if (v->is_number())
        return v->get<double>();
    auto value = parseDecimal(textForm(*v));
    if (!value)
        fail(k, "valor numérico");
    return *value;
}

// A required list whose elements must all be objects, copied as they are.
inline std::vector<Json> reqObjectList(const Json& j, const char* k)
{
    const Json* v = find(j, k);
    if (!v)
        throw JsonTypeError(std::string("campo \"") + k + "\" obrigatório ausente");
    if (!v->is_array())
        fail(k, "lista");
    std::vector<Json> out;
    out.reserve(v->size());
    for (const auto& element : *v) {
        if (!element.is_object())
            fail(k, "lista de objetos");
        out.push_back(element);
    }
    return out;
}

inline Json array(const std::vector<Json>& elements) { return Json(elements); }

template <typename T> T required(std::optional<T> v, const char* k)
{
    if (!v)
        throw JsonTypeError(std::string("campo \"") + k + "\" obrigatório ausente");
    return std::move(*v);
}

inline qint64 reqInt(const Json& j, const char* k) { return required(optInt(j, k), k); }
inline double reqReal(const Json& j, const char* k) { return required(optReal(j, k), k); }
inline QString reqString(const Json& j, const char* k) { return required(optString(j, k), k); }
inline bool reqBool(const Json& j, const char* k) { return required(optBool(j, k), k); }

// Reads every element of a list with a record reader; one bad element fails the whole list.
template <typename Reader> auto readList(const Json& list, Reader reader) -> std::vector<decltype(reader(list))>
{
    requireArray(list);
    std::vector<decltype(reader(list))> out;
    out.reserve(list.size());
    for (const auto& element : list)
        out.push_back(reader(requireObject(element)));
    return out;
}

// --- Numbers that the back-end may send as text ---

inline std::optional<double> optRealOrNumericText(const Json& j, const char* k)
{
    const Json* v = find(j, k);
    if (!v)
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    if (v->is_string()) {
        if (auto parsed = parseDecimal(QString::fromStdString(v->get<std::string>())))
            return parsed;
        fail(k, "texto numérico");
    }
    fail(k, "número ou texto numérico");
}

// A whole number sent as text ("42"); a text that is not one reads as absent, any other kind fails.
inline std::optional<qint64> optIntFromText(const Json& j, const char* k)
{
    const Json* v = find(j, k);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        fail(k, "texto");
    bool ok = false;
    const qint64 value = QString::fromStdString(v->get<std::string>()).toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// The shortest text that reads back to the same real; a whole number keeps its point (10.0).
inline QString realText(double value) { return QString::fromStdString(Json(value).dump()); }

} // namespace json

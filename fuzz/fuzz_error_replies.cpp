// Refused replies through every failure form: each must become an ApiError with a text to show.
#include "services/api_core.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the charset the reply names, the rest is its body.
    static const QByteArray contentTypes[] = {"application/json", "application/json; charset=utf-8",
        "text/html; charset=\"iso-8859-1\"", "application/json; charset=bogus"};
    const QByteArray contentType = size ? contentTypes[data[0] % 4] : contentTypes[0];
    const QByteArray body
        = size ? QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)) : QByteArray();
    const ApiReply reply {500, body, contentType};
    using Form = ApiCore::FailForm;
    for (Form form : {Form::Messages, Form::MessagesElseErrors, Form::ErrorsElseMessagesElseText,
             Form::MessagesElseText, Form::Message}) {
        try {
            const ApiError error = ApiCore::failure(reply, form, QStringLiteral("Falha"));
            (void)error.displayText();
            (void)error.what();
        } catch (const ApiError& e) {
            (void)e.displayText();
        }
    }
    return 0;
}

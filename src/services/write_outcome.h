#pragma once

#include "services/api_core.h"
#include "services/api_error.h"

#include <QString>

#include <exception>

// What a write's failure tells of its outcome. A write that may have been carried out is never told as failed: its
// screen says it could not be confirmed and reads back what it shows.
namespace WriteOutcome {
// The raised value for a write's reply other than the one its operation takes for done: ApiCore::failure, but a 2xx
// whose body cannot be read (an empty 201, 202 or 204) gets a text of ours instead of the JSON library's, with its
// status. Whatever its body, a 2xx is then unknown(): the back-end took the request.
ApiError failure(const ApiReply& reply, ApiCore::FailForm form, const QString& fixedText = QString());
// No reply (cut off, dropped, the silence or the whole-request limit), a gateway that gave up waiting (502, 503,
// 504), or a 2xx the operation did not take for done, also one whose body could not be read.
bool unknown(const ApiError& error);
// The same for whatever a write threw: only an ApiError can leave its outcome unknown.
bool unknown(const std::exception_ptr& error);
} // namespace WriteOutcome

#pragma once

#include <QDesktopServices>
#include <QUrl>

#include <functional>

// Opens a URL in the system's handler (browser, mail client). Tests swap the handler to see what was opened.
namespace OpenUrl {
using Handler = std::function<bool(const QUrl&)>;

inline Handler& handler()
{
    static Handler h;
    return h;
}

inline bool open(const QUrl& url)
{
    if (!url.isValid())
        return false;
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

// Tests only; an empty handler restores the system's.
inline void setHandlerForTests(Handler h) { handler() = std::move(h); }
} // namespace OpenUrl

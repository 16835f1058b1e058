#pragma once

#include <QString>

// The change text of an appointment's history comes from the back-end as an HTML fragment that may carry
// user text. Only simple formatting survives: b strong i em u br p ul ol li span, without attributes; script,
// style, iframe and object go with their content, images and every other tag go, links become their text,
// and the rest is escaped.
namespace HistoryHtml {
QString sanitize(const QString& html);
}

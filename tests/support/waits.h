#pragma once
// How long a test waits for a condition before it fails. A condition that holds ends the wait at once, so the limit
// costs nothing when the client is right; it is long because the suite must hold on a machine whose cores are all
// busy with other work, where a reply that takes milliseconds alone can take seconds. Qt's own default is 5 s.
// Included in every test through the precompiled header, after QtTest, so the plain QTRY_ macros use it.

#include <QtTest/QtTest>

namespace TestWaits {
inline constexpr int limitMs = 30000;
}

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, TestWaits::limitMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, TestWaits::limitMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, TestWaits::limitMs)

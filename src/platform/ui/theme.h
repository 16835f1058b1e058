#pragma once

#include <QBrush>
#include <QColor>
#include <QRectF>
#include <QString>

class QApplication;

// The one look of the application: light, brand colour 0xFF00374B. Screens read colours from here.
namespace Theme {
inline const QColor primary = QColor::fromRgba(0xFF00374B);
inline const QColor onPrimary = Qt::black;
inline const QColor secondary = Qt::white;
inline const QColor onSecondary = Qt::black;
inline const QColor error = QColor::fromRgba(0xFFF44336);
inline const QColor onError = Qt::white;
inline const QColor surface = Qt::white;
inline const QColor onSurface = Qt::black;
inline const QColor background = Qt::white;
inline const QColor onBackground = QColor::fromRgba(0x45838383);
inline const QColor lightPrimary = QColor(86, 157, 201);
inline const QColor disabled = QColor(153, 153, 153);
inline const QColor inputBorder = Qt::black;
inline const QColor inputFocusedBorder = QColor::fromRgba(0xFF000305);
inline const QColor cursor = Qt::black;
inline const QColor selection = QColor::fromRgba(0xFFEEEEEE);
// Behind modal layers: black at 54 %.
inline const QColor barrier = QColor(0, 0, 0, 138);
inline const QColor text87 = QColor(0, 0, 0, 222);
// The brand gradient runs from this dark blue to the primary colour (dialog headers, the login panel).
inline const QColor gradientStart = QColor::fromRgba(0xFF002535);
// The brighter brand blue: the login panel's far corner and its button's hover.
inline const QColor primaryBright = QColor::fromRgba(0xFF005A7A);
// The forms' own red and green (field errors, their error alert, the success snackbar).
inline const QColor formError = QColor::fromRgba(0xFFDC2626);
inline const QColor success = QColor::fromRgba(0xFF16A34A);

// The brand gradient over an area, top-left to bottom-right.
QLinearGradient brandGradient(const QRectF& area);

// Fusion, the light palette, the base font and the shared style sheet, applied to the whole application.
void apply(QApplication& app);
QString styleSheet();
// A thin scroll bar with a grey handle and no arrows, for the lists of the pickers; set on the bar itself, so
// the list's viewport keeps no style sheet.
QString scrollBarStyleSheet();
} // namespace Theme

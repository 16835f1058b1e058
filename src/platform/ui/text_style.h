#pragma once

#include "platform/ui/theme.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

// How a label's text looks, as data: the screens describe their texts with it and make every label through
// TextStyle::label, so each shows its text as plain text (names and notes come from the back-end and users).
namespace TextStyle {
// Each member has an initializer: a style names only what it changes ({.pixelSize = 13}), and GCC does not
// warn about the members it leaves out.
struct Style {
    int pixelSize = 0; // 0 keeps the inherited size
    std::optional<QFont::Weight> weight {}; // unset keeps the inherited weight
    QString family {}; // empty keeps the inherited family
    QColor colour {}; // invalid keeps the palette's text colour
    QString css {}; // more style-sheet declarations, after the colour
    bool wrap = false;
    Qt::Alignment alignment = {}; // none keeps QLabel's
    int fixedWidth = 0; // 0 leaves the width to the layout
    QMargins margins {}; // room around the text, inside the label
};

inline constexpr std::optional<QFont::Weight> weightOf(bool bold) { return bold ? QFont::Bold : QFont::Normal; }

// The caption over a dialog's field.
inline const Style fieldCaption {.pixelSize = 13, .weight = QFont::DemiBold, .colour = Theme::grey700};

// A plain-text label in the given style, named when objectName is not empty.
QLabel* label(const QString& text, const Style& style, QWidget* parent = nullptr, const QString& objectName = {});

// Applies a style to a label made elsewhere (a subclass of QLabel).
void apply(QLabel* label, const Style& style);
} // namespace TextStyle

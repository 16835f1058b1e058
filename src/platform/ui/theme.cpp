#include "platform/ui/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>

QString Theme::css(const QColor& c)
{
    return c.alpha() == 255
        ? c.name(QColor::HexRgb)
        : QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QColor Theme::withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

namespace {

// A row of the list a drop-down opens: as tall as the field, its text with the field's padding and border.
constexpr int fieldRowHeight = 34;

QPalette lightPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, Theme::background);
    p.setColor(QPalette::WindowText, Theme::onSurface);
    p.setColor(QPalette::Base, Theme::surface);
    p.setColor(QPalette::AlternateBase, Theme::grey100);
    p.setColor(QPalette::Text, Theme::onSurface);
    p.setColor(QPalette::Button, Theme::surface);
    p.setColor(QPalette::ButtonText, Theme::onSurface);
    p.setColor(QPalette::BrightText, Theme::onError);
    p.setColor(QPalette::Highlight, Theme::selection);
    p.setColor(QPalette::HighlightedText, Theme::onSurface);
    p.setColor(QPalette::Link, Theme::primary);
    p.setColor(QPalette::LinkVisited, Theme::primary);
    p.setColor(QPalette::ToolTipBase, Theme::surface);
    p.setColor(QPalette::ToolTipText, Theme::onSurface);
    p.setColor(QPalette::PlaceholderText, Theme::disabled);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, Theme::disabled);
    return p;
}

// Fusion, with the list a combo box opens drawn as the style sheet says (Qt's own delegate for it ignores the
// rows' padding) and cutting a long entry at its end, as every other text is cut: Qt sets it to cut in the middle.
class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::polish;
    using QProxyStyle::QProxyStyle;
    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        auto* box = qobject_cast<QComboBox*>(widget);
        if (!box)
            return;
        if (!qobject_cast<QStyledItemDelegate*>(box->itemDelegate()))
            box->setItemDelegate(new QStyledItemDelegate(box));
        box->view()->setTextElideMode(Qt::ElideRight);
    }
};
} // namespace

QLinearGradient Theme::brandGradient(const QRectF& area)
{
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0.0, gradientStart);
    gradient.setColorAt(1.0, primary);
    return gradient;
}

QString Theme::styleSheet()
{
    // Outlined fields: black border, a thicker near-black one when focused (padding shrinks so text stays put).
    return QStringLiteral(
        "QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox {"
        " border: 1px solid %1; border-radius: 4px; padding: 7px 9px; background: %3;"
        " selection-background-color: %4; selection-color: %5; }"
        "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {"
        " border: 2px solid %2; padding: 6px 8px; }"
        "QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QAbstractSpinBox:disabled,"
        " QComboBox:disabled { border-color: %6; color: %6; }"
        // Styling the field alone leaves its drop-down part to the base style, which draws a sunken button
        // there (a dark notch at the arrow): the part is styled too, with the chevron as an image.
        "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 24px;"
        " border: none; background: transparent; }"
        "QComboBox::down-arrow { image: url(:/assets/images/chevron-down.svg); width: 18px; height: 18px; }"
        "QComboBox::down-arrow:disabled { image: url(:/assets/images/chevron-down-disabled.svg); }"
        // A styled combo box otherwise opens its list as a menu over the field, a few rows between scroll
        // arrows; as a plain list under the field it shows up to its maxVisibleItems.
        "QComboBox { combobox-popup: 0; }"
        // The list's rows are as tall as a field, their text as far in as a field's.
        "QComboBox QAbstractItemView { border: 1px solid %1; background: %3; outline: none; padding: 4px 0; }"
        "QComboBox QAbstractItemView::item { min-height: %7px; padding: 0 9px; border: none; }"
        "QComboBox QAbstractItemView::item:selected { background: %4; color: %5; }"
        // A styled button with focus would get the base style's dotted rectangle drawn inside it; buttons
        // show focus through their own :focus looks.
        "QPushButton, QToolButton { outline: none; }")
        .arg(css(inputBorder), css(inputFocusedBorder), css(surface), css(selection), css(onSurface), css(disabled))
        .arg(fieldRowHeight);
}

QString Theme::scrollBarStyleSheet()
{
    return QStringLiteral(
        "QScrollBar:vertical { background: %3; width: 10px; margin: 2px 2px 2px 0; border: none; }"
        "QScrollBar:horizontal { background: %3; height: 10px; margin: 0 2px 2px 2px; border: none; }"
        "QScrollBar::handle { background: %1; border-radius: 4px; }"
        "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }"
        "QScrollBar::handle:vertical { min-height: 32px; }"
        "QScrollBar::handle:horizontal { min-width: 32px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(css(scrollHandle), css(coolGrey400), css(surface));
}

void Theme::apply(QApplication& app)
{
    app.setStyle(new ProgramStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    app.setPalette(lightPalette());
    QFont font = app.font();
    font.setPixelSize(14);
    app.setFont(font);
    app.setStyleSheet(styleSheet());
}

/*
 * Builds the small widgets the register screens share: note field, error line, unformatted label
 * and divider. errorLabel() and showError() work as a pair, the label starting hidden and then
 * showing only while it has text.
 */
#include "app/views/cashier/cashier_entry_fields.h"

#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

QPlainTextEdit* CashierEntryFields::noteField(
    const QString& placeholder, const QString& objectName, QColor focus, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    // Tab moves on to the next field instead of being typed into the note.
    edit->setTabChangesFocus(true);
    edit->setStyleSheet(
        Theme::field(QStringLiteral("QPlainTextEdit"), Theme::slate200, Theme::Radius::field, QStringLiteral("6px 8px"))
        + QStringLiteral("QPlainTextEdit:focus { border: 2px solid %1; }").arg(Theme::css(focus)));
    // Two lines show; more scroll.
    const int line = QFontMetrics(edit->font()).lineSpacing();
    // The height follows the font: a line spacing of 16 gives 2 * 16 + 26 = 58 pixels, the 26
    // being room around the text.
    edit->setFixedHeight(2 * line + 26);
    return edit;
}

QLabel* CashierEntryFields::errorLabel(const QString& objectName, QWidget* parent)
{
    QLabel* label = TextStyle::label(QString(),
        {.colour = Theme::formError, .css = QStringLiteral("font-size: 12px;"), .wrap = true}, parent, objectName);
    label->hide();
    return label;
}

// An empty text both clears and hides the label, so a form resets its error by passing an empty
// string.
void CashierEntryFields::showError(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

QLabel* CashierEntryFields::plainText(const QString& text, const QString& style, QWidget* parent)
{
    return TextStyle::label(text, {.css = style}, parent);
}

QFrame* CashierEntryFields::divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::border)));
    return line;
}

#include "app/widgets/money_input_formatter.h"

#include "platform/format.h"

#include <QLineEdit>

MoneyInputFormatter* MoneyInputFormatter::attach(QLineEdit* edit) { return new MoneyInputFormatter(edit); }

MoneyInputFormatter::MoneyInputFormatter(QLineEdit* edit)
    : QObject(edit)
    , m_edit(edit)
{
    setObjectName(QStringLiteral("moneyFormatter"));
    // textEdited fires for the user's edits only; setText from the program does not come here.
    connect(edit, &QLineEdit::textEdited, this, &MoneyInputFormatter::reshape);
}

void MoneyInputFormatter::reshape()
{
    // The edit's text, not the signal's: a handler connected before this one may have changed it.
    const QString text = m_edit->text();
    const QString shaped = Format::typedMoney(text);
    if (shaped != text)
        m_edit->setText(shaped);
    m_edit->setCursorPosition(int(shaped.size()));
}

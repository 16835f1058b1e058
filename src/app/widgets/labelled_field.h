#pragma once

#include "platform/ui/theme.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

// The wide labelled input field of the forms: an outlined, filled box 600 x 45 at most with a floating label,
// the validator's message under it. Takes focus when it is first shown.
class LabelledField : public QWidget {
    Q_OBJECT

public:
    using SubmitHandler = std::function<void(const QString&)>;
    // The error message for a text, or an empty text when it is valid.
    using Validator = std::function<QString(const QString&)>;

    // Without an edit of its own one is made inside; a given edit is moved into the field (the caller keeps
    // reading its text through its own pointer).
    LabelledField(const QString& label, QLineEdit* edit = nullptr, const QColor& enabledBorder = Theme::inputBorder,
        const QColor& focusedBorder = Theme::inputFocusedBorder, const QColor& fill = Theme::surface,
        SubmitHandler onSubmit = {}, Validator validator = {}, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString label() const { return m_label; }
    QString text() const;

    // Runs the validator on the current text and shows its message under the field (or clears it).
    // True when the text is valid; a field without a validator is always valid.
    bool validate();
    QString errorText() const { return m_error; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Box;

    QString m_label;
    QColor m_enabledBorder;
    QColor m_focusedBorder;
    QColor m_fill;
    SubmitHandler m_onSubmit;
    Validator m_validator;
    QString m_error;
    bool m_focusedOnce = false;

    QWidget* m_box;
    // The caller may hold (and delete) an edit it handed in.
    QPointer<QLineEdit> m_edit;
    QLabel* m_errorLabel;
};

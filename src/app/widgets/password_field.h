#pragma once

#include <QColor>
#include <QLineEdit>

class QAction;

// A password line edit: a lock before the text and an eye after it that shows or hides the text (an open
// eye while it is hidden, a crossed-out one while it is shown). The screens give it their own look.
class PasswordField : public QLineEdit {
    Q_OBJECT

public:
    PasswordField(const QString& toggleName, const QColor& iconColor, int iconSize, QWidget* parent = nullptr);

    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    QAction* toggle() const { return m_toggle; }

private:
    QColor m_iconColor;
    int m_iconSize;
    QAction* m_toggle;
    bool m_shown = false;
};

#pragma once

#include <QFrame>
#include <QPointer>

#include <qcoro/qcorotask.h>

class QLabel;
class PasswordField;
class QPushButton;
class QTimer;
class QToolButton;
class OverlayLayer;

// The signed-in user replaces the own password. Shown as a dialog from the drawer, or as the home
// page's body; in the body there is no dialog to close, so the close icon and "Cancelar" are hidden.
class ChangePasswordDialog : public QFrame {
    Q_OBJECT

public:
    enum class Mode { Dialog, Body };

    explicit ChangePasswordDialog(Mode mode = Mode::Dialog, QWidget* parent = nullptr);

    // Opens a new modal in a navigator dialog.
    static OverlayLayer* showDialog();

    Mode mode() const { return m_mode; }
    bool isSaving() const { return m_saving; }

    // Validates and, when every field passes, sends the change.
    void submit();

    // The messages of the form; empty when the text passes.
    static QString currentPasswordError(const QString& text);
    static QString newPasswordError(const QString& text);
    static QString confirmationError(const QString& confirmation, const QString& newPassword);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Field {
        PasswordField* edit = nullptr;
        QLabel* error = nullptr;
    };

    QWidget* buildHeader();
    QWidget* buildField(Field& field, const QString& label, const QString& name);
    QWidget* buildFooter();
    void setFieldError(Field& field, const QString& message);
    bool validate();
    void setSaving(bool saving);
    void closeDialog();
    bool isStillShown() const;
    QCoro::Task<void> save(QString currentPassword, QString newPassword);
    static void showError(const QString& message);

    Mode m_mode;
    Field m_current;
    Field m_new;
    Field m_confirmation;
    QToolButton* m_closeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_confirmButton = nullptr;
    QTimer* m_spinner = nullptr; // turns the small white arc shown in place of the check icon
    int m_spinnerAngle = 0;
    bool m_saving = false;
    bool m_focusedOnce = false;
};

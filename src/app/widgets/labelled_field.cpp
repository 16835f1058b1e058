/*
 * Combines a line edit, a hand-painted outline with a floating label, and an error line. Box holds
 * no state: it reads colours, label and error from the field, and focus and text from the edit, on
 * every paint. So whatever changes one of these has to update the box, which the textChanged
 * connection, the event filter and validate() do. Validation runs only when validate() is called,
 * not on typing or on Return.
 */
#include "app/widgets/labelled_field.h"

#include "platform/ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int fieldMaxWidth = 600;
constexpr int fieldHeight = 45;
// Half a floating label sits above the outline, so the outline starts this far down the box.
constexpr int labelOverhang = 7;
constexpr int contentPadding = 12;
constexpr int gapPadding = 4;
constexpr int restingLabelPx = 14;
constexpr int floatingLabelPx = 12;
} // namespace

// Paints the fill, the outline and the label around the line edit, which is transparent over it.
class LabelledField::Box : public QWidget {
public:
    explicit Box(LabelledField* field)
        : QWidget(field)
        , m_field(field)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QLineEdit* edit = m_field->m_edit;
        const bool enabled = isEnabled();
        const bool focused = edit && edit->hasFocus();
        const bool hasError = !m_field->m_error.isEmpty();
        // The label floats when the edit has focus or holds text; otherwise it rests where the
        // text would begin.
        const bool floating = focused || (edit && !edit->text().isEmpty());

        // The outline: 2 wide in the given colours, red with an error, the plain 1-wide black one while disabled.
        QColor borderColour = focused ? m_field->m_focusedBorder : m_field->m_enabledBorder;
        qreal borderWidth = 2.0;
        if (!enabled) {
            borderColour = Qt::black;
            borderWidth = 1.0;
        } else if (hasError) {
            borderColour = Theme::error;
            borderWidth = focused ? 2.0 : 1.0;
        }

        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so half its width is taken off to keep the stroke inside
        // the widget. With a border of 2 the path's top lies at 8 and the stroke covers 7 to 9.
        const qreal half = borderWidth / 2.0;
        const QRectF outline = QRectF(rect()).adjusted(half, labelOverhang + half, -half, -half);
        QPainterPath shape;
        shape.addRoundedRect(outline, 4, 4);
        p.fillPath(shape, m_field->m_fill);

        QFont labelFont = font();
        labelFont.setPixelSize(floating ? floatingLabelPx : restingLabelPx);
        const QFontMetrics fm(labelFont);
        const QString label = m_field->m_label;
        QRectF gap;
        if (floating && !label.isEmpty()) {
            const int w = fm.horizontalAdvance(label);
            // The gap is the break in the top line behind a floating label. For a label 50 wide it
            // runs from x = 8 to 66, 4 beyond the text on both sides, and with a border of 2 it is
            // 10 high, just past the stroke's lower edge at 9.
            gap = QRectF(contentPadding - gapPadding, 0, w + 2 * gapPadding, labelOverhang + borderWidth + 1);
        }

        // The clip applies to the outline only. The fill is already painted, and restore() lifts
        // the clip before the label is drawn inside the gap, where it would otherwise be cut away.
        p.save();
        if (!gap.isNull()) {
            QPainterPath clip;
            clip.addRect(QRectF(rect()));
            QPainterPath hole;
            hole.addRect(gap);
            p.setClipPath(clip.subtracted(hole));
        }
        p.setPen(QPen(borderColour, borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
        p.restore();

        if (label.isEmpty())
            return;
        QColor labelColour = Theme::blackAlpha153;
        if (!enabled)
            labelColour = Theme::disabled;
        else if (hasError)
            labelColour = Theme::error;
        else if (focused)
            labelColour = m_field->m_focusedBorder;
        p.setFont(labelFont);
        p.setPen(labelColour);
        if (floating) {
            // This is the centre of the top stroke, so the label is centred on the line it
            // interrupts.
            const qreal lineY = labelOverhang + half;
            const QRectF box(contentPadding, lineY - fm.height() / 2.0, width() - 2 * contentPadding, fm.height());
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(label, Qt::ElideRight, int(box.width())));
        } else if (edit) {
            // Resting inside the field, where the text will start (a frameless edit keeps 2 px of margin).
            const QRect box = edit->geometry().adjusted(2, 0, 0, 0);
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(label, Qt::ElideRight, box.width()));
        }
    }

private:
    LabelledField* m_field;
};

LabelledField::LabelledField(const QString& label, QLineEdit* edit, const QColor& enabledBorder,
    const QColor& focusedBorder, const QColor& fill, SubmitHandler onSubmit, Validator validator, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_enabledBorder(enabledBorder)
    , m_focusedBorder(focusedBorder)
    , m_fill(fill)
    , m_onSubmit(std::move(onSubmit))
    , m_validator(std::move(validator))
    , m_box(new Box(this))
    , m_edit(edit ? edit : new QLineEdit)
    , m_errorLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("brisanelTextFormField"));
    setMaximumWidth(fieldMaxWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_box->setFixedHeight(fieldHeight);
    m_box->setMaximumWidth(fieldMaxWidth);
    auto* boxLayout = new QHBoxLayout(m_box);
    // The top margin matches the overhang, which centres the edit within the outline rather than
    // within the whole box.
    boxLayout->setContentsMargins(contentPadding, labelOverhang, contentPadding, 0);
    if (m_edit->objectName().isEmpty())
        m_edit->setObjectName(QStringLiteral("textFormFieldLineEdit"));
    // From here the box owns the edit, including one the caller passed in, and deletes it along
    // with itself.
    m_edit->setParent(m_box);
    m_edit->setEchoMode(QLineEdit::Normal);
    m_edit->setFrame(false);
    m_edit->setAccessibleName(label);
    m_edit->setPlaceholderText(QString()); // the label stands in for it
    // The box draws the outline and the fill; the edit only holds the text.
    m_edit->setStyleSheet(QStringLiteral(
        "QLineEdit, QLineEdit:focus, QLineEdit:disabled { border: none; padding: 0; background: transparent; }"));
    QFont f = m_edit->font();
    f.setPixelSize(14);
    m_edit->setFont(f);
    boxLayout->addWidget(m_edit, 0, Qt::AlignVCenter);
    m_edit->installEventFilter(this);
    // The first character typed, or the last one deleted, can switch the label between resting and
    // floating, so the box must repaint.
    connect(m_edit, &QLineEdit::textChanged, m_box, qOverload<>(&QWidget::update));
    // Return passes the current text on without validating it; a handler that needs valid text has
    // to call validate() itself.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (m_onSubmit)
            m_onSubmit(m_edit->text());
    });

    m_errorLabel->setObjectName(QStringLiteral("textFormFieldErrorLabel"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::error.name()));
    m_errorLabel->setContentsMargins(contentPadding, 0, contentPadding, 0);
    m_errorLabel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_box);
    layout->addWidget(m_errorLabel);
}

QString LabelledField::text() const { return m_edit ? m_edit->text() : QString(); }

// Stores the message before repainting, since Box picks its error colours from m_error. The
// message then stays, even while the text is edited, until the next call replaces or clears it.
bool LabelledField::validate()
{
    m_error = m_validator ? m_validator(text()) : QString();
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_box->update();
    return m_error.isEmpty();
}

// Asks for the full 600 so that a layout with room gives it; the height still comes from the
// layout, which includes the error line when that is visible.
QSize LabelledField::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    hint.setWidth(fieldMaxWidth);
    return hint;
}

void LabelledField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_focusedOnce)
        return;
    // Set before the claim is checked, so a field that loses the claim doesn't take the focus on a
    // later show either.
    m_focusedOnce = true;
    // Of the fields that appear together (one form), the first takes the focus, not the last.
    static bool claimedThisPass = false;
    if (claimedThisPass)
        return;
    // The flag is shared by all fields. When three are shown in one go, the first sets it and the
    // other two return above; the zero timer clears it once control is back in the event loop, so
    // a form opened later gets its own first focus.
    claimedThisPass = true;
    QTimer::singleShot(0, [] { claimedThisPass = false; });
    if (m_edit)
        m_edit->setFocus(Qt::OtherFocusReason);
}

bool LabelledField::eventFilter(QObject* watched, QEvent* event)
{
    // Focus changes reach the edit and not the box, yet they alter the outline and label that the
    // box paints.
    if (watched == m_edit
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut
            || event->type() == QEvent::EnabledChange))
        m_box->update();
    // The event is only observed and goes on to the edit.
    return QWidget::eventFilter(watched, event);
}

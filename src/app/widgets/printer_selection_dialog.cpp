/*
 * Asks for one of the installed printers and hands the chosen name back to a waiting coroutine.
 * showPrinterSelectionDialog() stops early when there are no printers; otherwise it runs the
 * dialog and waits for its result. Inside the dialog each radio button carries its printer's index
 * as its group id, and chosenPrinter() turns the checked id back into a name. Both buttons leave
 * through finish(), which closes the surrounding overlay layer with a string or with an invalid
 * QVariant, and the coroutine tells the two apart by type.
 */
#include "app/widgets/printer_selection_dialog.h"

#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/printer_find_service.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int dialogWidth = 450;
constexpr int dialogRadius = Theme::Radius::card;
constexpr int listHeight = 250;

// The whole row chooses the printer, not only the circle and the name.
class PrinterRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    // QRadioButton by default accepts presses only on its indicator and label; here the full
    // rectangle counts, including the empty space to the right of a short name.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
} // namespace

PrinterSelectionDialog::PrinterSelectionDialog(const QStringList& printers, QWidget* parent)
    : QFrame(parent)
    , m_printers(printers)
    , m_group(new QButtonGroup(this))
    , m_confirm(new QPushButton(QStringLiteral("CONFIRMAR"), this))
{
    setObjectName(QStringLiteral("printerSelectionDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(dialogWidth);
    // The selector names this one object, so the background and radius do not spread to the child
    // widgets.
    setStyleSheet(Theme::rule(
        QStringLiteral("QFrame#printerSelectionDialog"), {.background = Theme::surface, .radius = dialogRadius}));

    auto* layout = new QVBoxLayout(this);
    // No margin at the top and sides, so the coloured header reaches the dialog's edges.
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("printerSelectionHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    // The header rounds its own top corners with the dialog's radius; square ones would cover the
    // rounded corners beneath. The second argument fills both places marked %2.
    header->setStyleSheet(QStringLiteral("QFrame#printerSelectionHeader { background: %1; border-top-left-radius: %2px;"
                                         " border-top-right-radius: %2px; }")
                              .arg(Theme::css(Theme::primary))
                              .arg(dialogRadius));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(20, 16, 20, 16);
    auto* title = new QLabel(QStringLiteral("Selecione a impressora"), header);
    title->setObjectName(QStringLiteral("printerSelectionTitleLabel"));
    QFont titleFont = title->font();
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(Theme::rule({}, {.background = Qt::transparent, .text = Qt::white}));
    headerLayout->addWidget(title);
    layout->addWidget(header);

    // Created without a parent because the scroll area takes ownership in setWidget().
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("printerList"));
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(16, 8, 16, 8);
    listLayout->setSpacing(4);
    for (int i = 0; i < printers.size(); ++i) {
        QString label = printers[i];
        // A printer's "&" is part of its name, not a shortcut.
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* radio = new PrinterRadioButton(label, list);
        radio->setObjectName(QStringLiteral("printerRadioButton"));
        radio->setMinimumHeight(36);
        radio->setCursor(Qt::PointingHandCursor);
        // The id is the index in the printer list: the third printer gets 2. chosenPrinter()
        // relies on this, and it avoids reading the name from the button text, where "&" has been
        // doubled.
        m_group->addButton(radio, i);
        listLayout->addWidget(radio);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading its rows.
    listLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("printerListScrollArea"));
    scroll->setWidget(list);
    // Lets the list grow to the width of the scroll area, which also makes the clickable rows span
    // it.
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(listHeight);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    layout->addWidget(scroll);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 12, 16, 0);
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("CANCELAR"), this);
    cancel->setObjectName(QStringLiteral("printerCancelButton"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::disabled, Theme::Radius::small,
                              QStringLiteral("10px 18px"))
        + Theme::rule(QStringLiteral("QPushButton:hover"), {.background = Theme::error}));
    buttons->addWidget(cancel);
    m_confirm->setObjectName(QStringLiteral("printerConfirmButton"));
    m_confirm->setCursor(Qt::PointingHandCursor);
    // Stays disabled until a printer is clicked, as no radio button starts out checked.
    m_confirm->setEnabled(false);
    m_confirm->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::lightPrimary,
                                 Theme::Radius::small, QStringLiteral("10px 18px"))
        + Theme::rule(QStringLiteral("QPushButton:disabled"), {.background = Theme::disabled}));
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);

    // Never disabled again afterwards: the group is exclusive, so a click can move the choice but
    // not clear it.
    connect(m_group, &QButtonGroup::idClicked, this, [this] { m_confirm->setEnabled(true); });
    // An invalid QVariant stands for "nothing chosen".
    connect(cancel, &QPushButton::clicked, this, [this] { finish(QVariant()); });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (!chosenPrinter().isEmpty())
            finish(chosenPrinter());
    });
}

QString PrinterSelectionDialog::chosenPrinter() const
{
    // checkedId() is -1 while nothing is checked, which the range check turns into an empty
    // string.
    const int id = m_group->checkedId();
    return id >= 0 && id < m_printers.size() ? m_printers[id] : QString();
}

void PrinterSelectionDialog::finish(const QVariant& result)
{
    // Outside an overlay layer there is nothing to close, and the result is dropped.
    if (OverlayLayer* layer = OverlayLayer::containing(this))
        layer->close(result);
}

QCoro::Task<std::optional<QString>> showPrinterSelectionDialog()
{
    const QStringList printers = PrinterFindService::getInstalledPrinters();
    if (printers.isEmpty()) {
        Navigator::instance().showSnackbar(
            QStringLiteral("Impressoras"), QStringLiteral("Nenhuma impressora encontrada no sistema"));
        co_return std::nullopt;
    }
    DialogOptions options;
    options.barrierDismissible = false;
    // Suspends here until the dialog's layer is closed with a result.
    const QVariant result = co_await Navigator::instance().execDialog(new PrinterSelectionDialog(printers), options);
    // Cancelling gives an invalid QVariant, whose type is not QString; toString() alone would turn
    // it into an empty name.
    if (result.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return result.toString();
}

/*
 * Shows one tab and lets an open one be changed, edited, paid or cancelled. The dialog works on
 * its own copy, m_order: buildBody makes the widgets once and render fills them from that copy. A
 * change to the tab passes a guard, is sent by a coroutine, and takeFromList then copies the fresh
 * tab out of the controller's list and renders again. m_busy and the controller's loading flag
 * lock the tab's actions while a request runs. The dialog can be destroyed during a wait, so its
 * coroutines check a QPointer to it before they touch a member again.
 */
#include "app/views/orders/order_details_dialog.h"

#include "app/controllers/orders_controller.h"
#include "app/controllers/sales_controller.h"
#include "app/views/orders/edit_tab_dialog.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
#include "app/widgets/pickers/customer_picker.h"
#include "app/widgets/pickers/item_picker.h"
#include "app/widgets/pickers/professional_picker.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "services/api_error.h"
#include "services/api_service.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// fromRgba reads alpha, red, green, blue, so the leading 0xFF makes these opaque.
const QColor tabDetailsGreen = QColor::fromRgba(0xFF16A34A);
const QColor tabDetailsRed = QColor::fromRgba(0xFFDC2626);
const QColor tabDetailsGrey = QColor::fromRgba(0xFF6B7280);
// The table is made of separate row layouts, not one grid. Its columns line up because the
// captions and the cells below them take the same fixed widths from here; the item name takes what
// is left.
constexpr int tabDetailsPriceWidth = 110;
constexpr int tabDetailsQtyWidth = 116;
constexpr int tabDetailsSubtotalWidth = 110;
constexpr int tabDetailsDeleteWidth = 34;
// What the dialog layer keeps free around its content.
constexpr int tabDetailsWindowMargin = 24;

// One line of text, cut with an ellipsis when it does not fit; text() keeps it whole.
class TabDetailsElidedLabel : public QLabel {
public:
    // The Ignored policy keeps a long name from widening the row or the dialog: the layout gives
    // the label what is left and disregards the text's own width. The minimum of 20 px keeps it
    // from vanishing.
    TabDetailsElidedLabel(const QString& text, QWidget* parent)
        : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(20);
    }

protected:
    // Replaces QLabel's painting altogether, so a background or border set in a style sheet would
    // not be drawn here. The text is cut again at each paint, which makes it follow a resize with
    // no extra code.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.setFont(font());
        const QRect area = contentsRect();
        painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
            fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

// PlainText stops QLabel from guessing that a text is rich text: a customer or item name with
// angle brackets shows as it was typed. An empty name leaves the object name unset.
QLabel* tabDetailsPlain(const QString& text, QWidget* parent, const QString& name = QString())
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// The label is fixed to the size of the picture, so a layout can't stretch it or push the icon off
// its place.
QLabel* tabDetailsIcon(AppIcons::Icon icon, const QColor& colour, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(AppIcons::pixmap(icon, colour, size));
    label->setFixedSize(size, size);
    return label;
}

// "_TH": a column caption of the items table.
QLabel* tabDetailsColumnCaption(const QString& text, QWidget* parent, int width, Qt::Alignment alignment)
{
    QLabel* caption = tabDetailsPlain(text, parent);
    caption->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 12px; font-weight: bold;"));
    // The callers give the horizontal alignment alone; the vertical part is added here for all
    // captions.
    caption->setAlignment(alignment | Qt::AlignVCenter);
    // Width 0 means no fixed width: the "Item" caption uses it and stretches with the name column.
    if (width > 0)
        caption->setFixedWidth(width);
    return caption;
}

QWidget* tabDetailsSectionCaption(const QString& text, QWidget* parent, QWidget* trailing = nullptr)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 2);
    layout->setSpacing(10);
    QLabel* caption = tabDetailsPlain(text, row);
    caption->setStyleSheet(QStringLiteral("color: #1F2937; font-size: 14px; font-weight: bold;"));
    layout->addWidget(caption);
    auto* rule = new QFrame(row);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #E5E7EB;"));
    // The 1 px line takes all the stretch, so it runs from the caption to the trailing widget, or
    // to the edge when there is none.
    layout->addWidget(rule, 1, Qt::AlignVCenter);
    // Adding the widget to this layout moves it under row, whatever parent it was made with: the
    // "Adicionar" button is created on the scroll body and ends up here.
    if (trailing)
        layout->addWidget(trailing);
    return row;
}

// Builds the two looks of the dialog's buttons. The outlined one has 8 px of vertical padding plus
// a 1 px border and the filled one 9 px and no border, so both come to the same height side by
// side in the footer.
QPushButton* tabDetailsButton(
    const QString& text, const QString& name, const QColor& colour, bool filled, const QIcon& icon, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    if (!icon.isNull())
        button->setIcon(icon);
    // One arg call is enough for the outlined style although %1 stands there twice: arg replaces
    // all places of the same number. colour.name() gives #rrggbb and so drops the alpha.
    button->setStyleSheet(filled ? QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                                  " border-radius: 10px; padding: 9px 18px; font-weight: bold; }"
                                                  "QPushButton:disabled { background: #BDBDBD; }")
                                       .arg(colour.name())
                                 : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1;"
                                                  " border-radius: 10px; padding: 8px 16px; font-weight: bold; }"
                                                  "QPushButton:disabled { color: #BDBDBD; border-color: #BDBDBD; }")
                                       .arg(colour.name()));
    return button;
}

// A radius of 13 on a fixed 26 by 26 button makes the circle; change the size and the radius
// together.
QToolButton* tabDetailsRoundButton(DialogIcons::Icon icon, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(DialogIcons::icon(icon, Qt::white, 14));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(26, 26);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 13px; }"
                                         "QToolButton:disabled { background: #BDBDBD; }")
                              .arg(Theme::primary.name()));
    return button;
}

// A chip: icon, a small caption over the value, and a down-arrow while it can be changed.
QPushButton* tabDetailsChip(
    AppIcons::Icon icon, const QString& caption, const QString& name, QLabel** value, QLabel** arrow, QWidget* parent)
{
    auto* chip = new QPushButton(parent);
    chip->setObjectName(name);
    chip->setFlat(true);
    // A push button takes its size from its own text and icon, which are empty here, and not from
    // the layout put inside it. Without this minimum the two lines of text would be squeezed.
    chip->setMinimumHeight(58);
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(10);
    QLabel* picture = tabDetailsIcon(icon, Theme::primary, 22, chip);
    layout->addWidget(picture);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel* small = tabDetailsPlain(caption, chip);
    small->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 11px;"));
    texts->addWidget(small);
    auto* shown = new TabDetailsElidedLabel(QString(), chip);
    // The value label is named after its chip, as in orderCustomerChipValue.
    shown->setObjectName(name + QStringLiteral("Value"));
    shown->setStyleSheet(QStringLiteral("color: #111827; font-size: 14px; font-weight: 600;"));
    texts->addWidget(shown);
    layout->addLayout(texts, 1);
    QLabel* down = tabDetailsIcon(AppIcons::Icon::ChevronDown, tabDetailsGrey, 18, chip);
    layout->addWidget(down);
    // The labels cover most of the button. Letting the mouse through them makes the chip itself
    // get the hover and the click wherever it is pressed.
    for (QWidget* part : {static_cast<QWidget*>(picture), static_cast<QWidget*>(small), static_cast<QWidget*>(shown),
             static_cast<QWidget*>(down)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    *value = shown;
    *arrow = down;
    return chip;
}

// Rethrows the stored exception to find out its type. failure must hold an exception, since
// rethrowing a null pointer is undefined; the callers test it first.
QString tabDetailsFailureText(const std::exception_ptr& failure)
{
    try {
        // Handlers are tried from top to bottom, so an ApiError gives its display text before the
        // general what() is considered. Something that is no std::exception falls out of the try
        // to the fixed text below.
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        return e.displayText();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Falha inesperada");
}

} // namespace

// The title is passed empty because render writes it, and writes it again after each change.
// buildBody has to come before render, which uses the labels and buttons made there without
// checking them.
OrderDetailsDialog::OrderDetailsDialog(Order order, QWidget* parent)
    : BrandCard(AppIcons::icon(AppIcons::Icon::Receipt, Qt::white, 26), QString(), parent)
    , m_order(std::move(order))
    , m_ctrl(&OrdersController::instance())
{
    setObjectName(QStringLiteral("orderDetailsDialog"));
    titleLabel()->setTextFormat(Qt::PlainText);
    titleLabel()->setObjectName(QStringLiteral("orderTitleLabel"));
    buildBody();
    render();
    // Requests of the controller started elsewhere lock this dialog too: isBusy includes its
    // loading flag, and this signal has the buttons follow it.
    connect(m_ctrl, &OrdersController::loadingChanged, this, &OrderDetailsDialog::updateEnabled);
    setSizeLimits(maxWidth);
}

// The dialog is made without a parent widget, so fitHeight in the constructor's render finds no
// area to measure and returns; the height is set once the dialog is shown.
OverlayLayer* OrderDetailsDialog::show(Order order)
{
    return Navigator::instance().showDialog(new OrderDetailsDialog(std::move(order)));
}

// Gives the controller a function that opens this dialog for an order. The lambda captures
// nothing, so it does not depend on a dialog that is alive, and the layer returned by show is
// dropped.
void OrderDetailsDialog::installPresenter()
{
    OrdersController::setDefaultDetailsPresenter([](const Order& order) { OrderDetailsDialog::show(order); });
}

OrderDetailsDialog::Badge OrderDetailsDialog::statusBadge(const QString& status)
{
    if (status == QLatin1String("OPEN"))
        return {QStringLiteral("Aberta"), tabDetailsGreen, QColor::fromRgba(0xFFDCFCE7)};
    if (status == QLatin1String("DONE"))
        return {QStringLiteral("Fechada"), tabDetailsGrey, QColor::fromRgba(0xFFF3F4F6)};
    if (status == QLatin1String("CANCELED"))
        return {QStringLiteral("Cancelada"), tabDetailsRed, QColor::fromRgba(0xFFFEE2E2)};
    // A status not known here is shown as it came, in the grey of a closed tab.
    return {status, tabDetailsGrey, QColor::fromRgba(0xFFF3F4F6)};
}

// Converts the text id to a number for the service calls: "12" gives 12, while an empty text,
// "abc" or a number too large for 64 bits gives nothing. Callers take nothing as a reason to stop
// without sending.
std::optional<qint64> OrderDetailsDialog::tabId() const
{
    bool ok = false;
    const qint64 id = m_order.id.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// m_busy counts the requests this dialog makes itself; the calls that go through the controller
// are seen by its loading flag. A counter and not a flag, so that one request ending can't unlock
// the dialog while another still runs.
bool OrderDetailsDialog::isBusy() const { return m_busy > 0 || (m_ctrl && m_ctrl->isLoading()); }

void OrderDetailsDialog::showError(const QString& text) const
{
    Navigator::instance().showSnackbar(QStringLiteral("Erro"), text);
}

void OrderDetailsDialog::buildBody()
{
    // The header: title, badge, then the sale's button before the close icon.
    auto* header = findChild<QWidget*>(QStringLiteral("cardHeader"));
    // If the card has no such header, or its layout is not horizontal, the badge and the sale
    // button still exist as children and render can fill them; they are just not placed in a
    // layout.
    auto* headerLayout = header ? qobject_cast<QHBoxLayout*>(header->layout()) : nullptr;
    m_badge = tabDetailsPlain(QString(), this, QStringLiteral("orderStatusBadge"));
    m_saleButton = new QToolButton(this);
    m_saleButton->setObjectName(QStringLiteral("orderSaleButton"));
    m_saleButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_saleButton->setIcon(AppIcons::icon(AppIcons::Icon::Receipt, Qt::white, 16));
    m_saleButton->setCursor(Qt::PointingHandCursor);
    m_saleButton->setStyleSheet(
        QStringLiteral("QToolButton { color: white; border: 1px solid rgba(255,255,255,120); border-radius: 8px;"
                       " padding: 4px 10px; font-size: 13px; font-weight: 600; }"
                       "QToolButton:hover { background: rgba(255,255,255,40); }"));
    connect(m_saleButton, &QToolButton::clicked, this, &OrderDetailsDialog::openSale);
    if (headerLayout) {
        // The close button moves right with each insertion. If it was at 2, the badge goes to 2,
        // the stretch to 3 and the sale button to 4, which leaves the close button last at 5.
        const int close = headerLayout->indexOf(closeButton());
        // The title keeps its width; the room goes between the badge and the sale.
        headerLayout->setStretch(1, 0);
        headerLayout->insertWidget(close, m_badge, 0, Qt::AlignVCenter);
        headerLayout->insertStretch(close + 1, 1);
        headerLayout->insertWidget(close + 2, m_saleButton, 0, Qt::AlignVCenter);
    }

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("orderDetailsScroll"));
    // The body takes the width of the viewport, and with the horizontal bar off the long names are
    // cut by their labels instead of making the content scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBody = new QWidget(scroll);
    m_scrollBody->setObjectName(QStringLiteral("orderDetailsBody"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #orderDetailsBody { background: white; }"));
    // This local hides the body() method of the card, which is why the method is called as
    // this->body() further down.
    auto* body = new QVBoxLayout(m_scrollBody);
    body->setContentsMargins(22, 16, 22, 10);
    body->setSpacing(10);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(12);
    m_customerChip = tabDetailsChip(AppIcons::Icon::Person, QStringLiteral("Cliente"),
        QStringLiteral("orderCustomerChip"), &m_customerValue, &m_customerArrow, m_scrollBody);
    m_professionalChip = tabDetailsChip(AppIcons::Icon::People, QStringLiteral("Profissional"),
        QStringLiteral("orderProfessionalChip"), &m_professionalValue, &m_professionalArrow, m_scrollBody);
    // The chips stay connected for a closed tab too; the guards in the two slots make the click do
    // nothing there.
    connect(m_customerChip, &QPushButton::clicked, this, &OrderDetailsDialog::changeCustomer);
    connect(m_professionalChip, &QPushButton::clicked, this, &OrderDetailsDialog::changeProfessional);
    chips->addWidget(m_customerChip, 1);
    chips->addWidget(m_professionalChip, 1);
    body->addLayout(chips);

    m_addButton = new QPushButton(QStringLiteral("Adicionar"), m_scrollBody);
    m_addButton->setObjectName(QStringLiteral("orderAddItemButton"));
    m_addButton->setIcon(DialogIcons::icon(DialogIcons::Icon::Plus, Theme::primary, 16));
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 8px;"
                                              " padding: 4px 12px; font-weight: 600; background: white; }"
                                              "QPushButton:disabled { color: #BDBDBD; border-color: #BDBDBD; }")
                                   .arg(Theme::primary.name()));
    connect(m_addButton, &QPushButton::clicked, this, &OrderDetailsDialog::addItem);
    body->addWidget(tabDetailsSectionCaption(QStringLiteral("Itens"), m_scrollBody, m_addButton));

    // A box of its own for the table lets rebuildItems empty and refill it without disturbing the
    // total, the note or the rest of the body.
    m_itemsBox = new QWidget(m_scrollBody);
    m_itemsBox->setObjectName(QStringLiteral("orderItemsTable"));
    m_itemsLayout = new QVBoxLayout(m_itemsBox);
    m_itemsLayout->setContentsMargins(0, 0, 0, 0);
    m_itemsLayout->setSpacing(0);
    body->addWidget(m_itemsBox);

    auto* totalBox = new QFrame(m_scrollBody);
    totalBox->setObjectName(QStringLiteral("orderTotalBox"));
    totalBox->setStyleSheet(
        QStringLiteral("#orderTotalBox { background: %1; border-radius: 12px; }").arg(Theme::primary.name()));
    auto* totalLayout = new QHBoxLayout(totalBox);
    totalLayout->setContentsMargins(16, 12, 16, 12);
    QLabel* totalCaption = tabDetailsPlain(QStringLiteral("Total"), totalBox);
    totalCaption->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-weight: 600;"));
    totalLayout->addWidget(totalCaption);
    totalLayout->addStretch(1);
    m_totalLabel = tabDetailsPlain(QString(), totalBox, QStringLiteral("orderTotalLabel"));
    m_totalLabel->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));
    totalLayout->addWidget(m_totalLabel);
    body->addWidget(totalBox);

    body->addWidget(tabDetailsSectionCaption(QStringLiteral("Anotações"), m_scrollBody));
    m_noteEdit = new QPlainTextEdit(m_scrollBody);
    m_noteEdit->setObjectName(QStringLiteral("orderNoteEdit"));
    m_noteEdit->setPlaceholderText(QStringLiteral("Observações da comanda..."));
    // The note is put in once here and not in render, so a render caused by another change does
    // not wipe what is being typed. Later writes come from takeFromList and saveNote.
    m_noteEdit->setPlainText(m_order.note);
    m_noteEdit->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #D1D5DB; border-radius: 10px;"
                                             " padding: 4px; background: white; }"
                                             "QPlainTextEdit:read-only { background: #F9FAFB; color: #4B5563; }"));
    // Two to four lines of text.
    const int line = m_noteEdit->fontMetrics().lineSpacing();
    // Frame and padding on both sides. With a 16 px line and a 1 px frame this is 18, so the
    // editor may be from 50 to 82 px high.
    const int frame = 2 * (m_noteEdit->frameWidth() + 8);
    m_noteEdit->setMinimumHeight(2 * line + frame);
    m_noteEdit->setMaximumHeight(4 * line + frame);
    body->addWidget(m_noteEdit);
    auto* noteActions = new QHBoxLayout;
    noteActions->addStretch(1);
    m_saveNoteButton = new QPushButton(QStringLiteral("Salvar anotações"), m_scrollBody);
    m_saveNoteButton->setObjectName(QStringLiteral("orderSaveNoteButton"));
    m_saveNoteButton->setIcon(AppIcons::icon(AppIcons::Icon::Check, Theme::primary, 16));
    m_saveNoteButton->setFlat(true);
    m_saveNoteButton->setCursor(Qt::PointingHandCursor);
    m_saveNoteButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 8px;"
                                                   " font-weight: 600; }"
                                                   "QPushButton:disabled { color: #BDBDBD; }")
                                        .arg(Theme::primary.name()));
    connect(m_saveNoteButton, &QPushButton::clicked, this, &OrderDetailsDialog::saveNote);
    noteActions->addWidget(m_saveNoteButton);
    body->addLayout(noteActions);

    auto* updated = new QHBoxLayout;
    updated->setSpacing(6);
    updated->addWidget(tabDetailsIcon(AppIcons::Icon::Clock, tabDetailsGrey, 16, m_scrollBody));
    m_updatedLabel = tabDetailsPlain(QString(), m_scrollBody, QStringLiteral("orderUpdatedLabel"));
    m_updatedLabel->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 12px;"));
    updated->addWidget(m_updatedLabel, 1);
    body->addLayout(updated);
    body->addStretch(1);
    scroll->setWidget(m_scrollBody);
    this->body()->addWidget(scroll, 1);

    // The footer sits below the scroll area and not in it, so its buttons stay in view however
    // long the item list is. fitHeight has to add its height separately for the same reason.
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("orderDetailsFooter"));
    m_footer->setStyleSheet(QStringLiteral("#orderDetailsFooter { border-top: 1px solid #E5E7EB; }"));
    auto* footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(22, 12, 22, 16);
    footer->setSpacing(10);
    QPushButton* close = tabDetailsButton(
        QStringLiteral("Fechar"), QStringLiteral("orderCloseButton"), QColor(0x4B, 0x55, 0x63), false, {}, m_footer);
    connect(close, &QPushButton::clicked, this, [this] { closeCard(); });
    footer->addWidget(close);
    footer->addStretch(1);
    m_editButton = tabDetailsButton(QStringLiteral("Editar"), QStringLiteral("orderEditButton"), Theme::primary, false,
        AppIcons::icon(AppIcons::Icon::Pencil, Theme::primary, 16), m_footer);
    connect(m_editButton, &QPushButton::clicked, this, &OrderDetailsDialog::editOrder);
    m_cancelButton = tabDetailsButton(QStringLiteral("Cancelar"), QStringLiteral("orderCancelButton"), tabDetailsRed,
        false, AppIcons::icon(AppIcons::Icon::Cancel, tabDetailsRed, 16), m_footer);
    connect(m_cancelButton, &QPushButton::clicked, this, &OrderDetailsDialog::cancelTab);
    m_payButton = tabDetailsButton(QStringLiteral("Pagar"), QStringLiteral("orderPayButton"), tabDetailsGreen, true,
        AppIcons::icon(AppIcons::Icon::Cart, Qt::white, 16), m_footer);
    connect(m_payButton, &QPushButton::clicked, this, &OrderDetailsDialog::pay);
    footer->addWidget(m_editButton);
    footer->addWidget(m_cancelButton);
    footer->addWidget(m_payButton);
    this->body()->addWidget(m_footer);
}

// Writes m_order into the widgets and shows the controls that suit its status. It can run any
// number of times and is called after each replacement of m_order's data; the note's text is left
// alone, just its read-only state is set.
void OrderDetailsDialog::render()
{
    const bool open = isOpenTab();
    titleLabel()->setText(QStringLiteral("Comanda ") + m_order.dailyNumber);
    const Badge badge = statusBadge(m_order.status);
    m_badge->setText(badge.text);
    m_badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 3px 10px;"
                                          " font-size: 12px; font-weight: bold;")
                               .arg(badge.foreground.name(), badge.background.name()));
    // The button depends on the sale id and not on the status, and its text is written just when
    // there is an id to read.
    m_saleButton->setVisible(m_order.saleId.has_value());
    if (m_order.saleId)
        m_saleButton->setText(QStringLiteral("Venda #") + QString::number(*m_order.saleId));

    const QString customer = m_order.customerName.value_or(QString());
    const QString professional = m_order.professionalName.value_or(QString());
    // A missing name and an empty one look the same here: value_or turns the first into the
    // second.
    m_customerValue->setText(customer.isEmpty() ? QStringLiteral("Sem cliente") : customer);
    m_professionalValue->setText(professional.isEmpty() ? QStringLiteral("Sem profissional") : professional);
    m_customerArrow->setVisible(open);
    m_professionalArrow->setVisible(open);
    for (QPushButton* chip : {m_customerChip, m_professionalChip}) {
        chip->setCursor(open ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // A chip gets its hover border just while the tab is open, so a closed tab's chip gives no
        // hint that it can be pressed. The rules name the chip by its object name and so do not
        // reach the labels inside it.
        const QString hover = open ? QStringLiteral("QPushButton#%1:hover:enabled { border-color: %2; }")
                                         .arg(chip->objectName(), Theme::primary.name())
                                   : QString();
        chip->setStyleSheet(QStringLiteral("QPushButton#%1 { background: #F8F9FA; border: 1px solid #E5E7EB;"
                                           " border-radius: 12px; text-align: left; }")
                                .arg(chip->objectName())
            + hover);
    }
    m_addButton->setVisible(open);
    // The order matters from here on: the rows must exist before updateEnabled can lock their
    // buttons, and before fitHeight can measure how high the body wants to be.
    rebuildItems();
    m_totalLabel->setText(Format::money(m_order.total));
    m_noteEdit->setReadOnly(!open);
    m_saveNoteButton->setVisible(open);
    m_updatedLabel->setText(QStringLiteral("Atualizado: ") + Format::dateTime(m_order.updatedAt) + QStringLiteral(" · ")
        + Format::relativeTime(m_order.updatedAt));
    m_editButton->setVisible(open);
    m_cancelButton->setVisible(open);
    m_payButton->setVisible(open);
    updateEnabled();
    fitHeight();
}

// Throws the whole table away and builds it from m_order.items. The row buttons keep the position
// of their line, so rows and m_order.items must change together; render sees to that by calling
// this each time.
void OrderDetailsDialog::rebuildItems()
{
    // takeAt hands over the layout item but not the widget in it, hence the two separate
    // deletions. The widget may hold the very button whose click led here, so it can't be deleted
    // on the spot.
    while (QLayoutItem* item = m_itemsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Gone from the dialog at once; deleted once no event of it is pending.
            widget->hide();
            // Without a parent the old row is no longer found by updateEnabled's search through
            // m_itemsBox.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    if (m_order.items.empty()) {
        auto* empty = new QWidget(m_itemsBox);
        empty->setObjectName(QStringLiteral("orderNoItems"));
        auto* layout = new QVBoxLayout(empty);
        layout->setContentsMargins(0, 18, 0, 18);
        layout->setSpacing(6);
        layout->addWidget(
            tabDetailsIcon(AppIcons::Icon::Receipt, QColor(0x9C, 0xA3, 0xAF), 36, empty), 0, Qt::AlignHCenter);
        QLabel* text
            = tabDetailsPlain(QStringLiteral("Nenhum item na comanda"), empty, QStringLiteral("orderNoItemsLabel"));
        text->setStyleSheet(QStringLiteral("color: #6B7280;"));
        layout->addWidget(text, 0, Qt::AlignHCenter);
        m_itemsLayout->addWidget(empty);
        return;
    }
    const bool open = isOpenTab();
    // The caption row and the item rows share these margins and gaps; with different ones the
    // columns would drift apart.
    auto columns = [](QHBoxLayout* layout) {
        layout->setContentsMargins(4, 6, 4, 6);
        layout->setSpacing(10);
    };
    auto* head = new QWidget(m_itemsBox);
    auto* headLayout = new QHBoxLayout(head);
    columns(headLayout);
    headLayout->addWidget(tabDetailsColumnCaption(QStringLiteral("Item"), head, 0, Qt::AlignLeft), 1);
    headLayout->addWidget(
        tabDetailsColumnCaption(QStringLiteral("Unitário"), head, tabDetailsPriceWidth, Qt::AlignRight));
    headLayout->addWidget(tabDetailsColumnCaption(QStringLiteral("Qtd"), head, tabDetailsQtyWidth, Qt::AlignHCenter));
    headLayout->addWidget(
        tabDetailsColumnCaption(QStringLiteral("Subtotal"), head, tabDetailsSubtotalWidth, Qt::AlignRight));
    // Stands for the delete button the item rows have: 34 px plus the 10 px gap before it, 44 in
    // all. The gap is added by hand because a box layout puts no spacing around a spacer. A closed
    // tab has no such buttons, so no room is kept.
    if (open)
        headLayout->addSpacing(tabDetailsDeleteWidth + headLayout->spacing());
    m_itemsLayout->addWidget(head);

    for (size_t i = 0; i < m_order.items.size(); ++i) {
        const OrderItem& line = m_order.items[i];
        // Copied as an int for the lambdas below: they run long after this loop, when i and line
        // are gone.
        const int index = int(i);
        auto* rule = new QFrame(m_itemsBox);
        rule->setFixedHeight(1);
        rule->setStyleSheet(QStringLiteral("background: #EEF0F2;"));
        m_itemsLayout->addWidget(rule);

        auto* row = new QWidget(m_itemsBox);
        row->setObjectName(QStringLiteral("orderItemRow"));
        auto* layout = new QHBoxLayout(row);
        columns(layout);
        auto* name = new TabDetailsElidedLabel(line.name, row);
        name->setObjectName(QStringLiteral("orderItemNameLabel"));
        name->setStyleSheet(QStringLiteral("color: #111827; font-weight: 600;"));
        layout->addWidget(name, 1);
        // A line without a price counts as 0, in the unit column and in the subtotal alike.
        const double unit = line.price.value_or(0.0);
        QLabel* price = tabDetailsPlain(Format::money(unit), row, QStringLiteral("orderItemPriceLabel"));
        price->setFixedWidth(tabDetailsPriceWidth);
        price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(price);

        auto* qtyBox = new QWidget(row);
        // The controls need 92 px: two buttons of 26, a number of at least 28 and two gaps of 6.
        // The 24 px left of the 116 let a longer number grow and otherwise go to the stretches on
        // both sides.
        qtyBox->setFixedWidth(tabDetailsQtyWidth);
        auto* qtyLayout = new QHBoxLayout(qtyBox);
        qtyLayout->setContentsMargins(0, 0, 0, 0);
        qtyLayout->setSpacing(6);
        QLabel* quantity = tabDetailsPlain(QString::number(line.quantity), qtyBox, QStringLiteral("orderItemQtyLabel"));
        quantity->setAlignment(Qt::AlignCenter);
        quantity->setMinimumWidth(28);
        quantity->setStyleSheet(QStringLiteral("font-weight: bold;"));
        if (open) {
            QToolButton* minus
                = tabDetailsRoundButton(DialogIcons::Icon::Minus, QStringLiteral("orderItemMinusButton"), qtyBox);
            QToolButton* plus
                = tabDetailsRoundButton(DialogIcons::Icon::Plus, QStringLiteral("orderItemPlusButton"), qtyBox);
            // The buttons pass the line's position and not its id or quantity; changeQty reads
            // those from m_order at the moment of the click.
            connect(minus, &QToolButton::clicked, this, [this, index] { changeQty(index, -1); });
            connect(plus, &QToolButton::clicked, this, [this, index] { changeQty(index, +1); });
            qtyLayout->addStretch(1);
            qtyLayout->addWidget(minus);
            qtyLayout->addWidget(quantity);
            qtyLayout->addWidget(plus);
            qtyLayout->addStretch(1);
        } else {
            qtyLayout->addWidget(quantity, 1);
        }
        layout->addWidget(qtyBox);

        // Worked out for display, so 3 units at 12.50 show 37.50. The total of the tab is not
        // summed from these values: render shows m_order.total as it was received.
        QLabel* subtotal = tabDetailsPlain(
            Format::money(unit * double(line.quantity)), row, QStringLiteral("orderItemSubtotalLabel"));
        subtotal->setFixedWidth(tabDetailsSubtotalWidth);
        subtotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        subtotal->setStyleSheet(QStringLiteral("font-weight: 600;"));
        layout->addWidget(subtotal);
        if (open) {
            auto* remove = new QToolButton(row);
            remove->setObjectName(QStringLiteral("orderItemRemoveButton"));
            remove->setToolTip(QStringLiteral("Remover item"));
            remove->setIcon(AppIcons::icon(AppIcons::Icon::Trash, tabDetailsRed, 20));
            remove->setIconSize(QSize(20, 20));
            remove->setFixedSize(tabDetailsDeleteWidth, tabDetailsDeleteWidth);
            remove->setAutoRaise(true);
            remove->setCursor(Qt::PointingHandCursor);
            connect(remove, &QToolButton::clicked, this, [this, index] { removeItem(index); });
            layout->addWidget(remove);
        }
        m_itemsLayout->addWidget(row);
    }
}

// Locks or unlocks the actions according to isBusy. It must run after each change of m_busy and
// after the rows are rebuilt, since new buttons start enabled. The sale button is left out:
// looking at the sale changes nothing in the tab.
void OrderDetailsDialog::updateEnabled()
{
    const bool idle = !isBusy();
    for (QWidget* action : {static_cast<QWidget*>(m_customerChip), static_cast<QWidget*>(m_professionalChip),
             static_cast<QWidget*>(m_addButton), static_cast<QWidget*>(m_saveNoteButton),
             static_cast<QWidget*>(m_editButton), static_cast<QWidget*>(m_cancelButton),
             static_cast<QWidget*>(m_payButton)})
        action->setEnabled(idle);
    // A closed tab's chips show their value in full colour; they just do nothing.
    if (!isOpenTab()) {
        m_customerChip->setEnabled(true);
        m_professionalChip->setEnabled(true);
    }
    for (auto* button : m_itemsBox->findChildren<QToolButton*>())
        button->setEnabled(idle);
}

// Gives the dialog the height its content wants, up to a limit taken from the parent; beyond it
// the body scrolls. Without a parent there is nothing to measure against and the height stays as
// it is.
void OrderDetailsDialog::fitHeight()
{
    const QWidget* area = parentWidget();
    if (!area)
        return;
    // The smaller of two limits wins: a fraction of the parent's height, or that height less 24 px
    // above and below. For a parent of 600 the second is 552; for one under 48 it is held at 0
    // instead of going negative.
    const int limit
        = std::min(int(area->height() * heightFraction), std::max(0, area->height() - 2 * tabDetailsWindowMargin));
    auto* header = findChild<QWidget*>(QStringLiteral("cardHeader"));
    // The scroll area's own size hint would not tell the height of a long list, so the widget
    // inside it is asked instead.
    const int wanted = (header ? header->sizeHint().height() : 0) + m_scrollBody->sizeHint().height()
        + m_footer->sizeHint().height() + 4;
    setFixedHeight(std::min(limit, wanted));
}

// By now the dialog has been placed in its parent, which it lacked in the constructor.
void OrderDetailsDialog::showEvent(QShowEvent* event)
{
    BrandCard::showEvent(event);
    fitHeight();
}

// Follows the parent's size while the dialog is open. The base class gets the event first and its
// answer is passed on unchanged, so the height is adjusted without swallowing the event.
bool OrderDetailsDialog::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = BrandCard::eventFilter(watched, event);
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitHeight();
    return handled;
}

// Brings the dialog up to date with the controller's list. With reload the list is fetched first;
// without it the list is taken as it is, for callers whose controller call has already reloaded
// it.
QCoro::Task<void> OrderDetailsDialog::refresh(bool reload)
{
    // A coroutine of a member function does not keep its object alive. self turns null when the
    // dialog is deleted during the wait, and reading m_ctrl or calling takeFromList after that
    // would touch freed memory.
    QPointer<OrderDetailsDialog> self(this);
    if (reload && m_ctrl) {
        QPointer<OrdersController> ctrl = m_ctrl;
        co_await ctrl->fetchTabs({}, true);
        if (!self)
            co_return;
    }
    takeFromList(false);
}

// Replaces the shown data with the entry of the same id in the controller's list and renders. With
// noteSaved the editor takes the stored note in all cases; otherwise it does so just when the user
// had not changed it.
void OrderDetailsDialog::takeFromList(bool noteSaved)
{
    const std::optional<qint64> id = tabId();
    if (!id || !m_ctrl)
        return;
    // Comparing the number written back as text levels out the form of the id: an own id of "007"
    // looks for "7".
    const QString wanted = QString::number(*id);
    const std::vector<Order>& orders = m_ctrl->orders();
    auto found = std::find_if(orders.begin(), orders.end(), [&wanted](const Order& o) { return o.id == wanted; });
    // The page's filters may exclude the tab now: what is shown stays.
    if (found == orders.end())
        return;
    // A note typed and not yet saved survives a change of the items or people.
    const bool noteUntouched = m_noteEdit->toPlainText() == m_order.note;
    m_order.items = found->items;
    m_order.total = found->total;
    m_order.status = found->status;
    m_order.updatedAt = found->updatedAt;
    m_order.note = found->note;
    m_order.customerName = found->customerName;
    m_order.professionalName = found->professionalName;
    m_order.customerId = found->customerId;
    m_order.professionalId = found->professionalId;
    if (noteSaved || noteUntouched)
        m_noteEdit->setPlainText(m_order.note);
    render();
}

// Sends one change of the customer, professional or note, then reloads the list and shows the
// result. changes is taken by value so that it lives in the coroutine for the whole wait. If the
// update fails, the error is shown and neither m_order nor the editor is touched, so a typed note
// can be sent again.
QCoro::Task<void> OrderDetailsDialog::sendChange(TabChanges changes, Sent what)
{
    QPointer<OrderDetailsDialog> self(this);
    const std::optional<qint64> id = tabId();
    if (!id)
        co_return;
    ++m_busy;
    updateEnabled();
    // Copied before changes is moved into the call below.
    const QString sentNote = changes.note.value_or(QString());
    std::exception_ptr failure;
    try {
        co_await ApiService::updateTab(*id, std::move(changes));
    } catch (...) {
        // Kept for later because the dialog may be gone by now: whether to report the failure is
        // decided after self has been checked.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Comes after the check of self, as m_busy belongs to the dialog. Success and failure both
    // pass here, so a failed request does not leave the actions locked.
    --m_busy;
    updateEnabled();
    if (failure) {
        showError(tabDetailsFailureText(failure));
        co_return;
    }
    if (m_ctrl) {
        QPointer<OrdersController> ctrl = m_ctrl;
        co_await ctrl->fetchTabs({}, true);
        if (!self)
            co_return;
    }
    if (what == Sent::Note) {
        // Accepted: the stored note is the one sent, found in the list or not.
        m_order.note = sentNote;
        takeFromList(true);
        SnackbarStyle style;
        style.color = Theme::success;
        style.durationMs = 2000;
        Navigator::instance().showSnackbar(QStringLiteral("Anotações salvas!"), QString(), style);
    } else {
        takeFromList(false);
    }
}

// The guard runs before the picker opens, so a closed tab or a running request makes the click do
// nothing. The change itself is sent from the callback, once a customer has been picked.
void OrderDetailsDialog::changeCustomer()
{
    if (!tabId() || !isOpenTab() || isBusy())
        return;
    QPointer<OrderDetailsDialog> self(this);
    CustomerPicker::show(
        [self](std::optional<qint64> id, const QString&) {
            // "Remover Cliente" gives no id: nothing to send, the tab keeps its customer.
            if (!self || !id)
                return;
            TabChanges changes;
            changes.customerId = *id;
            spawn(self->sendChange(changes, Sent::Customer));
        },
        true);
}

// Works like changeCustomer, but this picker gives a plain id, so there is no empty choice to sort
// out.
void OrderDetailsDialog::changeProfessional()
{
    if (!tabId() || !isOpenTab() || isBusy())
        return;
    QPointer<OrderDetailsDialog> self(this);
    Navigator::instance().showDialog(new ProfessionalPicker([self](qint64 id, const QString&, const QString&) {
        if (!self)
            return;
        TabChanges changes;
        changes.professionalId = id;
        spawn(self->sendChange(changes, Sent::Professional));
    }));
}

void OrderDetailsDialog::saveNote()
{
    if (!tabId() || !isOpenTab() || isBusy())
        return;
    // Spaces and line breaks at the ends are not sent, and a note made of nothing else counts as
    // empty.
    const QString note = m_noteEdit->toPlainText().trimmed();
    if (note.isEmpty()) {
        // No note would be sent, so nothing changes: the stored note shows again, and no success is claimed.
        m_noteEdit->setPlainText(m_order.note);
        return;
    }
    TabChanges changes;
    changes.note = note;
    spawn(sendChange(std::move(changes), Sent::Note));
}

void OrderDetailsDialog::addItem()
{
    if (!tabId() || !isOpenTab() || isBusy())
        return;
    spawn(addItemTask());
}

// Shows the item picker and waits until it has closed. Gives the picked item, or nothing when the
// picker was closed without a choice.
QCoro::Task<std::optional<CatalogueItem>> OrderDetailsDialog::pickItemDialog()
{
    // Both pointers are shared between this coroutine and the callback, so the values stay valid
    // for whichever lives longer. picker starts out empty because the callback has to be written
    // before the ItemPicker it closes exists.
    auto picked = std::make_shared<std::optional<CatalogueItem>>();
    auto picker = std::make_shared<QPointer<ItemPicker>>();
    auto* items = new ItemPicker([picked, picker](const CatalogueItem& item) {
        *picked = item;
        if (*picker)
            (*picker)->closeCard();
    });
    *picker = items;
    OverlayLayer* layer = Navigator::instance().showDialog(items);
    // What the layer answers is ignored: the choice has already been stored in picked before the
    // callback closed the card.
    co_await Navigator::closedResult(layer);
    co_return *picked;
}

// Picks an item and adds it to the tab through the controller. Closing the picker, an item without
// an id or a failed addition ends the task with the dialog unchanged.
QCoro::Task<void> OrderDetailsDialog::addItemTask()
{
    QPointer<OrderDetailsDialog> self(this);
    const std::optional<CatalogueItem> item = co_await pickItemDialog();
    // self is tested first, since m_ctrl may not be read once the dialog is gone.
    if (!self || !item || !item->id || !m_ctrl)
        co_return;
    const std::optional<qint64> id = tabId();
    if (!id)
        co_return;
    QPointer<OrdersController> ctrl = m_ctrl;
    const bool added = co_await ctrl->addItemToTab(
        *id, *item->id, item->itemType.value_or(QStringLiteral("Product")), ItemRules::price(*item));
    if (!self || !added)
        co_return;
    // The controller has just reloaded the list with the last filters.
    co_await refresh(false);
}

// step is +1 or -1. A quantity of 2 with -1 sends 1, but 1 with -1 would give 0 and is dropped:
// the last unit goes away through removeItem, not through the minus button.
void OrderDetailsDialog::changeQty(int line, int step)
{
    // The bounds are checked because line is a position noted when the row was built, and
    // m_order.items is what it is used on now.
    if (line < 0 || size_t(line) >= m_order.items.size() || !isOpenTab() || isBusy())
        return;
    const OrderItem& item = m_order.items[size_t(line)];
    const qint64 quantity = item.quantity + step;
    if (!item.id || quantity <= 0)
        return;
    // The line's id and new quantity are passed by value, so the task does not depend on item, a
    // reference that is no longer valid once takeFromList replaces the items.
    spawn(changeQtyTask(*item.id, quantity));
}

// m_order is not changed ahead of the answer: the row shows the old quantity until the controller
// reports success and the list is read again.
QCoro::Task<void> OrderDetailsDialog::changeQtyTask(qint64 lineId, qint64 quantity)
{
    QPointer<OrderDetailsDialog> self(this);
    QPointer<OrdersController> ctrl = m_ctrl;
    if (!ctrl)
        co_return;
    const bool changed = co_await ctrl->updateItemInTab(lineId, quantity);
    if (!self || !changed)
        co_return;
    co_await refresh(false);
}

// Takes the line away with no question asked. A line without an id can't be named to the
// controller, so nothing happens.
void OrderDetailsDialog::removeItem(int line)
{
    if (line < 0 || size_t(line) >= m_order.items.size() || !isOpenTab() || isBusy())
        return;
    const OrderItem& item = m_order.items[size_t(line)];
    if (!item.id)
        return;
    spawn(removeItemTask(*item.id));
}

// Same course as changeQtyTask: a failed removal leaves the row where it is.
QCoro::Task<void> OrderDetailsDialog::removeItemTask(qint64 lineId)
{
    QPointer<OrderDetailsDialog> self(this);
    QPointer<OrdersController> ctrl = m_ctrl;
    if (!ctrl)
        co_return;
    const bool removed = co_await ctrl->removeItemFromTab(lineId);
    if (!self || !removed)
        co_return;
    co_await refresh(false);
}

// Gives the layer of the reason dialog, or null when the tab is not open or a request is running.
// The tab is not cancelled yet when this returns; that waits for the answer.
OverlayLayer* OrderDetailsDialog::cancelTab()
{
    if (!isOpenTab() || isBusy())
        return nullptr;
    // The reason dialog opens before the task first waits.
    spawn(cancelTask());
    return m_reasonLayer;
}

// Asks for a reason, cancels the tab through the controller and closes the details if that worked.
// When the question is dismissed or the cancelling fails, the details stay open.
QCoro::Task<void> OrderDetailsDialog::cancelTask()
{
    QPointer<OrderDetailsDialog> self(this);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("cancelTabDialog"));
    card->setFixedWidth(420);
    card->setStyleSheet(QStringLiteral("#cancelTabDialog { background: white; border-radius: 16px; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(12);
    auto* head = new QWidget(card);
    head->setObjectName(QStringLiteral("cancelTabHeader"));
    head->setStyleSheet(QStringLiteral(
        "#cancelTabHeader { background: #FEE2E2; border-top-left-radius: 16px; border-top-right-radius: 16px; }"));
    auto* headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(16, 12, 10, 12);
    headLayout->addWidget(tabDetailsIcon(AppIcons::Icon::Cancel, tabDetailsRed, 22, head));
    QLabel* title = tabDetailsPlain(QStringLiteral("Cancelar Comanda"), head);
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 16px;").arg(tabDetailsRed.name()));
    headLayout->addWidget(title, 1);
    auto* close = new QToolButton(head);
    close->setObjectName(QStringLiteral("cancelTabCloseButton"));
    close->setToolTip(QStringLiteral("Fechar"));
    close->setIcon(AppIcons::icon(AppIcons::Icon::Close, tabDetailsRed, 20));
    close->setAutoRaise(true);
    headLayout->addWidget(close);
    layout->addWidget(head);
    auto* reason = new QPlainTextEdit(card);
    reason->setObjectName(QStringLiteral("cancelReasonEdit"));
    reason->setPlaceholderText(QStringLiteral("Motivo (opcional)"));
    reason->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #D1D5DB; border-radius: 10px;"
                                         " padding: 4px; background: white; }"));
    // Room for three lines: with a 16 px line and a 1 px frame that is 48 + 18 = 66 px.
    reason->setFixedHeight(3 * reason->fontMetrics().lineSpacing() + 2 * (reason->frameWidth() + 8));
    auto* reasonBox = new QVBoxLayout;
    reasonBox->setContentsMargins(16, 0, 16, 0);
    reasonBox->addWidget(reason);
    layout->addLayout(reasonBox);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->addStretch(1);
    QPushButton* back = tabDetailsButton(
        QStringLiteral("Voltar"), QStringLiteral("cancelTabBackButton"), QColor(0x4B, 0x55, 0x63), false, {}, card);
    QPushButton* confirm = tabDetailsButton(QStringLiteral("Confirmar"), QStringLiteral("cancelTabConfirmButton"),
        tabDetailsRed, true, AppIcons::icon(AppIcons::Icon::Check, Qt::white, 16), card);
    buttons->addWidget(back);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    // Focus given to the card goes on to the text box, so a reason can be typed without a click.
    card->setFocusProxy(reason);
    // The card is the context of these connections, so they end with it and do not depend on the
    // details dialog. Closing and going back both answer false, which is not a text and so cancels
    // nothing.
    connect(close, &QToolButton::clicked, card, [card] { OverlayLayer::closeContaining(card, false); });
    connect(back, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card, false); });
    connect(confirm, &QPushButton::clicked, card, [card, reason] {
        // Read before the card goes: the answer carries the reason.
        OverlayLayer::closeContaining(card, reason->toPlainText());
    });
    OverlayLayer* layer = Navigator::instance().showDialog(card);
    // Stored before the first wait, because cancelTab reads it as soon as spawn comes back.
    m_reasonLayer = layer;
    const QVariant answer = co_await Navigator::closedResult(layer);
    // Only "Confirmar" answers with text (maybe empty); the rest answer no or nothing.
    if (!self || answer.typeId() != QMetaType::QString)
        co_return;
    const QString typed = answer.toString().trimmed();
    // A reason left empty or made of spaces is passed on as no reason, so "  " gives nothing and "
    // erro " gives "erro".
    const std::optional<QString> why = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
    QPointer<OrdersController> ctrl = m_ctrl;
    if (!ctrl)
        co_return;
    const bool canceled = co_await ctrl->cancelTab(m_order, why);
    if (self && canceled)
        closeCard();
}

void OrderDetailsDialog::editOrder()
{
    if (!isOpenTab() || isBusy())
        return;
    spawn(editTask());
}

// Loads the catalogue, then opens the edit dialog on the current tab. A failed load is logged and
// does not stop the editing: the dialog then gets an empty catalogue.
QCoro::Task<void> OrderDetailsDialog::editTask()
{
    QPointer<OrderDetailsDialog> self(this);
    // Held during the load so that a second click on "Editar", or another change, can't start
    // meanwhile.
    ++m_busy;
    updateEnabled();
    std::vector<CatalogueItem> catalog;
    try {
        catalog = co_await ApiService::getItems();
    } catch (...) {
        Log::caught("Catálogo para editar a comanda");
    }
    if (!self)
        co_return;
    --m_busy;
    updateEnabled();
    // After a save the list is fetched anew before it is read, hence refresh with true. self
    // covers the case that the details were closed while the edit dialog was open.
    EditTabDialog::show(std::move(catalog), m_order, [self] {
        if (self)
            spawn(self->refresh(true));
    });
}

// Closes the details and hands the tab over to the counter. Nothing is sent from here; the
// controller does the rest.
void OrderDetailsDialog::pay()
{
    if (!isOpenTab() || isBusy())
        return;
    // A copy, because m_order goes with the dialog and the timer fires later.
    const Order order = m_order;
    closeCard();
    // After this dialog has gone: the hand-over replaces every route.
    QTimer::singleShot(
        0, &OrdersController::instance(), [order] { spawn(OrdersController::instance().sendToCounter(order)); });
}

// Works for tabs of whatever status as long as they have a sale. Just the dialog's own requests
// hold it back, not the controller's loading, since it reads a sale and leaves the tab alone.
void OrderDetailsDialog::openSale()
{
    if (!m_order.saleId || m_busy > 0)
        return;
    spawn(openSaleTask(*m_order.saleId));
}

// Fetches the sale and opens its details over this dialog, which stays as it is. A failure is
// shown as an error and nothing opens.
QCoro::Task<void> OrderDetailsDialog::openSaleTask(qint64 saleId)
{
    QPointer<OrderDetailsDialog> self(this);
    ++m_busy;
    updateEnabled();
    // Stays empty until the call succeeds. The failure branch returns first, so the sale is there
    // when it is read at the end.
    std::optional<Sale> sale;
    std::exception_ptr failure;
    try {
        sale = co_await ApiService::getSale(saleId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    --m_busy;
    updateEnabled();
    if (failure) {
        showError(tabDetailsFailureText(failure));
        co_return;
    }
    SalesController::showSaleDetails(std::move(*sale));
}

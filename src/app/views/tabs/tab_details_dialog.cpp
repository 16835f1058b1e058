/*
 * Shows one tab in a card and lets an open one be changed, paid or canceled. buildBody makes the
 * widgets once, render fills them from m_tab, and updateEnabled greys the actions while a task
 * here or the controller is at work. A change goes through sendChange, which sends it and fetches
 * the list again; takeFromList then copies the fresh tab into m_tab and renders. The coroutines
 * check a lifetime guard after each wait, because the dialog may have been closed meanwhile.
 */
#include "app/views/tabs/tab_details_dialog.h"

#include "app/controllers/sales_controller.h"
#include "app/controllers/tabs_controller.h"
#include "app/views/tabs/edit_tab_dialog.h"
#include "app/views/tabs/tab_cancel.h"
#include "app/views/tabs/tab_details_look.h"
#include "app/views/tabs/tab_item_edits.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
#include "app/widgets/pickers/customer_picker.h"
#include "app/widgets/pickers/professional_picker.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What the dialog layer keeps free around its content.
constexpr int tabDetailsWindowMargin = 24;

} // namespace

TabDetailsDialog::TabDetailsDialog(Tab order, QWidget* parent)
    : BrandCard(AppIcons::icon(AppIcons::Icon::Receipt, Qt::white, 26), QString(), parent)
    , m_tab(std::move(order))
    , m_ctrl(&TabsController::instance())
    , m_cancel(new TabCancel(this))
{
    setObjectName(QStringLiteral("orderDetailsDialog"));
    titleLabel()->setTextFormat(Qt::PlainText);
    titleLabel()->setObjectName(QStringLiteral("orderTitleLabel"));
    // The widgets must exist before render writes to them, and before loadingChanged can reach
    // updateEnabled.
    buildBody();
    render();
    // Loading started elsewhere also counts as busy, so the buttons follow the controller's state
    // as well as this dialog's own tasks.
    connect(m_ctrl, &TabsController::loadingChanged, this, &TabDetailsDialog::updateEnabled);
    setSizeLimits(maxWidth);
}

OverlayLayer* TabDetailsDialog::show(Tab order)
{
    return Navigator::instance().showDialog(new TabDetailsDialog(std::move(order)));
}

void TabDetailsDialog::installPresenter()
{
    // The controller is given a function that opens this dialog; the layer that show returns is
    // dropped.
    TabsController::setDefaultDetailsPresenter([](const Tab& order) { TabDetailsDialog::show(order); });
}

// Reads the id as a decimal number. An empty id or one like "12a" gives nothing, and then neither
// sendChange nor takeFromList does any work.
std::optional<qint64> TabDetailsDialog::tabId() const
{
    bool ok = false;
    const qint64 id = m_tab.id.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// m_busy is a count, so when two tasks overlap the dialog stays busy until both have ended. Each
// task that raises it must lower it once, unless the dialog is gone.
bool TabDetailsDialog::isBusy() const { return m_busy > 0 || (m_ctrl && m_ctrl->isLoading()); }

void TabDetailsDialog::showError(const QString& text) const
{
    Navigator::instance().showSnackbar(QStringLiteral("Erro"), text);
}

void TabDetailsDialog::buildBody()
{
    // The header: title, badge, then the sale's button before the close icon.
    auto* header = findChild<QWidget*>(QStringLiteral("cardHeader"));
    // The header is found by its object name. Without it the badge and sale button still exist, so
    // render can write to them, but no layout places them.
    auto* headerLayout = header ? qobject_cast<QHBoxLayout*>(header->layout()) : nullptr;
    m_badge = TextStyle::label(QString(), {}, this, QStringLiteral("orderStatusBadge"));
    m_saleButton = new QToolButton(this);
    m_saleButton->setObjectName(QStringLiteral("orderSaleButton"));
    m_saleButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_saleButton->setIcon(AppIcons::icon(AppIcons::Icon::Receipt, Qt::white, 16));
    m_saleButton->setCursor(Qt::PointingHandCursor);
    m_saleButton->setStyleSheet(Theme::rule(QStringLiteral("QToolButton"),
                                    {.text = Qt::white,
                                        .border = Theme::whiteAlpha120,
                                        .radius = Theme::Radius::medium,
                                        .padding = QStringLiteral("4px 10px"),
                                        .weight = QStringLiteral("600"),
                                        .more = QStringLiteral("font-size: 13px;")})
        + QStringLiteral("QToolButton:hover { background: %1; }").arg(Theme::css(Theme::whiteAlpha40)));
    connect(m_saleButton, &QToolButton::clicked, this, &TabDetailsDialog::openSale);
    if (headerLayout) {
        // Each insert pushes the close button to the right. If it starts at index 2, the badge
        // takes 2, the stretch 3, the sale button 4, and the close button ends at 5.
        const int close = headerLayout->indexOf(closeButton());
        // The title keeps its width; the room goes between the badge and the sale.
        headerLayout->setStretch(1, 0);
        headerLayout->insertWidget(close, m_badge, 0, Qt::AlignVCenter);
        headerLayout->insertStretch(close + 1, 1);
        headerLayout->insertWidget(close + 2, m_saleButton, 0, Qt::AlignVCenter);
    }

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("orderDetailsScroll"));
    // The body follows the viewport's width. With the horizontal bar off, anything wider than that
    // could not be scrolled to, so the contents have to fit or wrap.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBody = new QWidget(scroll);
    m_scrollBody->setObjectName(QStringLiteral("orderDetailsBody"));
    scroll->setStyleSheet(Theme::rule(QStringLiteral("QScrollArea, #orderDetailsBody"), {.background = Qt::white}));
    auto* body = new QVBoxLayout(m_scrollBody);
    body->setContentsMargins(22, 16, 22, 10);
    body->setSpacing(10);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(12);
    // The chip's value and arrow widgets come back through the two pointers; render uses them
    // later to set the name and hide the arrow.
    m_customerChip = tabDetailsChip(AppIcons::Icon::Person, QStringLiteral("Cliente"),
        QStringLiteral("orderCustomerChip"), &m_customerValue, &m_customerArrow, m_scrollBody);
    m_professionalChip = tabDetailsChip(AppIcons::Icon::People, QStringLiteral("Profissional"),
        QStringLiteral("orderProfessionalChip"), &m_professionalValue, &m_professionalArrow, m_scrollBody);
    connect(m_customerChip, &QPushButton::clicked, this, &TabDetailsDialog::changeCustomer);
    connect(m_professionalChip, &QPushButton::clicked, this, &TabDetailsDialog::changeProfessional);
    chips->addWidget(m_customerChip, 1);
    chips->addWidget(m_professionalChip, 1);
    body->addLayout(chips);

    m_addButton = new QPushButton(QStringLiteral("Adicionar"), m_scrollBody);
    m_addButton->setObjectName(QStringLiteral("orderAddItemButton"));
    m_addButton->setIcon(DialogIcons::icon(DialogIcons::Icon::Plus, Theme::primary, 16));
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setStyleSheet(Theme::outlinedButton(QStringLiteral("QPushButton"), Theme::primary,
                                   Theme::Radius::medium, QStringLiteral("4px 12px"), QStringLiteral("600"))
        + QStringLiteral("QPushButton:disabled { color: %1; border-color: %1; }").arg(Theme::css(Theme::grey400)));
    connect(m_addButton, &QPushButton::clicked, this, &TabDetailsDialog::addItem);
    body->addWidget(tabDetailsSectionCaption(QStringLiteral("Itens"), m_scrollBody, m_addButton));

    // Has to exist before the first render, which rebuilds its rows and then looks for tool
    // buttons in its box.
    m_items = new TabItemsSection(this, m_scrollBody);
    body->addWidget(m_items->itemsBox());

    auto* totalBox = new QFrame(m_scrollBody);
    totalBox->setObjectName(QStringLiteral("orderTotalBox"));
    totalBox->setStyleSheet(
        Theme::rule(QStringLiteral("#orderTotalBox"), {.background = Theme::primary, .radius = Theme::Radius::card}));
    auto* totalLayout = new QHBoxLayout(totalBox);
    totalLayout->setContentsMargins(16, 12, 16, 12);
    QLabel* totalCaption = TextStyle::label(QStringLiteral("Total"), {}, totalBox);
    totalCaption->setStyleSheet(Theme::rule(
        {}, {.text = Qt::white, .weight = QStringLiteral("600"), .more = QStringLiteral("font-size: 15px;")}));
    totalLayout->addWidget(totalCaption);
    totalLayout->addStretch(1);
    m_totalLabel = TextStyle::label(QString(), {}, totalBox, QStringLiteral("orderTotalLabel"));
    m_totalLabel->setStyleSheet(Theme::rule(
        {}, {.text = Qt::white, .weight = QStringLiteral("bold"), .more = QStringLiteral("font-size: 18px;")}));
    totalLayout->addWidget(m_totalLabel);
    body->addWidget(totalBox);

    body->addWidget(tabDetailsSectionCaption(QStringLiteral("Anotações"), m_scrollBody));
    m_noteEdit = new QPlainTextEdit(m_scrollBody);
    m_noteEdit->setObjectName(QStringLiteral("orderNoteEdit"));
    m_noteEdit->setPlaceholderText(QStringLiteral("Observações da comanda..."));
    // The note's text is set here and not in render, so that a redraw does not wipe what is being
    // typed. Later on takeFromList decides when the stored note may replace it.
    m_noteEdit->setPlainText(m_tab.note);
    m_noteEdit->setStyleSheet(
        Theme::field(QStringLiteral("QPlainTextEdit"), Theme::coolGrey300, Theme::Radius::field, QStringLiteral("4px"))
        + QStringLiteral("QPlainTextEdit:read-only { background: %1; color: %2; }")
              .arg(Theme::css(Theme::coolGrey50), Theme::css(Theme::coolGrey600)));
    // Two to four lines of text.
    const int line = m_noteEdit->fontMetrics().lineSpacing();
    // The frame and 8 px more, on both sides. With a line of 16 px and a frame of 1 px this is 18,
    // so the field may be from 50 to 82 px high.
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
    // The first arg fills %1 although %2 comes first in the text: grey is for the disabled state
    // and the primary colour for the normal one. Swapping the two calls would swap the colours.
    m_saveNoteButton->setStyleSheet(QStringLiteral("QPushButton { color: %2; border: none; padding: 4px 8px;"
                                                   " font-weight: 600; }"
                                                   "QPushButton:disabled { color: %1; }")
                                        .arg(Theme::css(Theme::grey400))
                                        .arg(Theme::primary.name()));
    connect(m_saveNoteButton, &QPushButton::clicked, this, &TabDetailsDialog::saveNote);
    noteActions->addWidget(m_saveNoteButton);
    body->addLayout(noteActions);

    auto* updated = new QHBoxLayout;
    updated->setSpacing(6);
    updated->addWidget(AppIcons::label(AppIcons::Icon::Clock, Theme::textMuted, 16, m_scrollBody));
    m_updatedLabel = TextStyle::label(QString(), {}, m_scrollBody, QStringLiteral("orderUpdatedLabel"));
    m_updatedLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::css(Theme::textMuted)));
    updated->addWidget(m_updatedLabel, 1);
    body->addLayout(updated);
    body->addStretch(1);
    // The body gets its layout before this call, because a layout added after it may leave the
    // body unseen. The scroll area owns the body from here on.
    scroll->setWidget(m_scrollBody);
    // The local layout named body hides the card's method of that name, hence this->.
    this->body()->addWidget(scroll, 1);

    // The footer stays outside the scroll area, so its buttons remain in view however long the
    // item list is.
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("orderDetailsFooter"));
    m_footer->setStyleSheet(
        QStringLiteral("#orderDetailsFooter { border-top: 1px solid %1; }").arg(Theme::css(Theme::border)));
    auto* footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(22, 12, 22, 16);
    footer->setSpacing(10);
    QPushButton* close = tabDetailsButton(
        QStringLiteral("Fechar"), QStringLiteral("orderCloseButton"), Theme::coolGrey600, false, {}, m_footer);
    connect(close, &QPushButton::clicked, this, [this] { closeCard(); });
    footer->addWidget(close);
    footer->addStretch(1);
    m_editButton = tabDetailsButton(QStringLiteral("Editar"), QStringLiteral("orderEditButton"), Theme::primary, false,
        AppIcons::icon(AppIcons::Icon::Pencil, Theme::primary, 16), m_footer);
    connect(m_editButton, &QPushButton::clicked, this, &TabDetailsDialog::editTab);
    m_cancelButton = tabDetailsButton(QStringLiteral("Cancelar"), QStringLiteral("orderCancelButton"), Theme::formError,
        false, AppIcons::icon(AppIcons::Icon::Cancel, Theme::formError, 16), m_footer);
    connect(m_cancelButton, &QPushButton::clicked, this, &TabDetailsDialog::cancelTab);
    m_payButton = tabDetailsButton(QStringLiteral("Pagar"), QStringLiteral("orderPayButton"), Theme::success, true,
        AppIcons::icon(AppIcons::Icon::Cart, Qt::white, 16), m_footer);
    connect(m_payButton, &QPushButton::clicked, this, &TabDetailsDialog::pay);
    footer->addWidget(m_editButton);
    footer->addWidget(m_cancelButton);
    footer->addWidget(m_payButton);
    this->body()->addWidget(m_footer);
}

// Can run any number of times: it sets the state of existing widgets and leaves the note's text
// alone. It runs at construction and again whenever takeFromList has found the tab.
void TabDetailsDialog::render()
{
    // A tab that is not open keeps its values on show but loses the arrows and the add, save,
    // edit, cancel and pay buttons, and its note turns read-only.
    const bool open = isOpenTab();
    titleLabel()->setText(QStringLiteral("Comanda ") + m_tab.dailyNumber);
    const TabDetailsBadge badge = tabDetailsStatusBadge(m_tab.status);
    m_badge->setText(badge.text);
    m_badge->setStyleSheet(
        Theme::chip(badge.background, badge.foreground, Theme::Radius::field, QStringLiteral("3px 10px"))
        + QStringLiteral(" font-size: 12px; font-weight: bold;"));
    // The sale button depends on there being a sale id, not on the status.
    m_saleButton->setVisible(m_tab.saleId.has_value());
    if (m_tab.saleId)
        m_saleButton->setText(QStringLiteral("Venda #") + QString::number(*m_tab.saleId));

    // A missing name and an empty one are treated alike, so both show the "Sem ..." text.
    const QString customer = m_tab.customerName.value_or(QString());
    const QString professional = m_tab.professionalName.value_or(QString());
    m_customerValue->setText(customer.isEmpty() ? QStringLiteral("Sem cliente") : customer);
    m_professionalValue->setText(professional.isEmpty() ? QStringLiteral("Sem profissional") : professional);
    m_customerArrow->setVisible(open);
    m_professionalArrow->setVisible(open);
    for (QPushButton* chip : {m_customerChip, m_professionalChip}) {
        chip->setCursor(open ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // The :enabled part stops the highlight while the dialog is busy. A closed tab's chips get
        // no hover rule at all, since clicking them does nothing.
        const QString hover = open ? QStringLiteral("QPushButton#%1:hover:enabled { border-color: %2; }")
                                         .arg(chip->objectName(), Theme::primary.name())
                                   : QString();
        chip->setStyleSheet(Theme::rule(QStringLiteral("QPushButton#") + chip->objectName(),
                                {.background = Theme::sectionSurface,
                                    .border = Theme::border,
                                    .radius = Theme::Radius::card,
                                    .more = QStringLiteral("text-align: left;")})
            + hover);
    }
    m_addButton->setVisible(open);
    // Comes before updateEnabled, so that the rebuilt rows' buttons get the right state, and
    // before fitHeight, so that the new rows are measured.
    m_items->rebuildItems();
    m_totalLabel->setText(Format::money(m_tab.total));
    m_noteEdit->setReadOnly(!open);
    m_saveNoteButton->setVisible(open);
    m_updatedLabel->setText(QStringLiteral("Atualizado: ") + Format::dateTime(m_tab.updatedAt) + QStringLiteral(" · ")
        + Format::relativeTime(m_tab.updatedAt));
    m_editButton->setVisible(open);
    m_cancelButton->setVisible(open);
    m_payButton->setVisible(open);
    updateEnabled();
    fitHeight();
}

void TabDetailsDialog::updateEnabled()
{
    const bool idle = !isBusy();
    // The casts give the list a single element type, which the range-for needs to deduce it.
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
    // The buttons are searched for on each call instead of being stored, so there are no pointers
    // left over from rows that rebuildItems has replaced.
    for (auto* button : m_items->itemsBox()->findChildren<QToolButton*>())
        button->setEnabled(idle);
}

// Sets the height to what the contents want, up to a limit taken from the parent; past that limit
// the body scrolls.
void TabDetailsDialog::fitHeight()
{
    const QWidget* area = parentWidget();
    // show() creates the dialog with no parent, so the call made during construction ends here.
    // showEvent measures again when there is one.
    if (!area)
        return;
    // The smaller of two limits: a fraction of the parent's height, and that height less both
    // margins. A 600 px parent leaves 552 by margins; one of 40 px would give -8, which is raised
    // to 0.
    const int limit
        = std::min(int(area->height() * heightFraction), std::max(0, area->height() - 2 * tabDetailsWindowMargin));
    auto* header = findChild<QWidget*>(QStringLiteral("cardHeader"));
    // Uses the hint of the body inside the scroll area, because the scroll area's own hint is
    // capped by Qt and would make a long tab scroll too early.
    const int wanted = (header ? header->sizeHint().height() : 0) + m_scrollBody->sizeHint().height()
        + m_footer->sizeHint().height() + 4;
    setFixedHeight(std::min(limit, wanted));
}

// By now the dialog has its place in a parent and its styles, so the sizes are better known than
// at construction.
void TabDetailsDialog::showEvent(QShowEvent* event)
{
    BrandCard::showEvent(event);
    fitHeight();
}

// Keeps the height in step with the parent's. This works while the dialog is installed as an event
// filter on its parent. The base class's answer is passed on, so the resize is not swallowed here.
bool TabDetailsDialog::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = BrandCard::eventFilter(watched, event);
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitHeight();
    return handled;
}

// With reload false there is no wait: the tab is taken at once from the list the controller
// already holds.
QCoro::Task<void> TabDetailsDialog::refresh(bool reload)
{
    LifetimeGuard self {this};
    if (reload && m_ctrl) {
        // This copy lives in the coroutine's own frame, not in the dialog, so it outlasts the
        // dialog if that closes during the wait.
        QPointer<TabsController> ctrl = m_ctrl;
        co_await ctrl->fetchTabs({}, true);
        if (self.gone())
            co_return;
    }
    takeFromList(false);
}

// Brings m_tab up to date from the controller's list and redraws. noteSaved says that the text in
// the note field has been sent, so the stored note may replace it.
void TabDetailsDialog::takeFromList(bool noteSaved)
{
    const std::optional<qint64> id = tabId();
    if (!id || !m_ctrl)
        return;
    // The id is compared as text after a trip through the number, so "007" would look for "7".
    const QString wanted = QString::number(*id);
    // A reference into the controller's own list. Nothing may wait or fetch between here and the
    // last copied field, or found could point into a list that has changed.
    const std::vector<Tab>& orders = m_ctrl->orders();
    auto found = std::find_if(orders.begin(), orders.end(), [&wanted](const Tab& o) { return o.id == wanted; });
    // The page's filters may exclude the tab now: what is shown stays.
    if (found == orders.end())
        return;
    // A note typed and not yet saved survives a change of the items or people.
    const bool noteUntouched = m_noteEdit->toPlainText() == m_tab.note;
    // The fields are copied after the note comparison, since overwriting m_tab.note first would
    // make an untouched note look edited. With "A" stored and "B" fetched, a field still holding
    // "A" turns to "B", while one holding "AC" keeps it.
    m_tab.items = found->items;
    m_tab.total = found->total;
    m_tab.status = found->status;
    m_tab.updatedAt = found->updatedAt;
    m_tab.note = found->note;
    m_tab.customerName = found->customerName;
    m_tab.professionalName = found->professionalName;
    m_tab.customerId = found->customerId;
    m_tab.professionalId = found->professionalId;
    if (noteSaved || noteUntouched)
        m_noteEdit->setPlainText(m_tab.note);
    render();
}

// Sends one change, then reads the tab back from a fresh list instead of patching m_tab itself, so
// totals and names are the ones the list gives. The kind of change matters just for the note,
// which needs its own handling and message.
QCoro::Task<void> TabDetailsDialog::sendChange(TabChanges changes, Sent what)
{
    LifetimeGuard self {this};
    const std::optional<qint64> id = tabId();
    if (!id)
        co_return;
    ++m_busy;
    updateEnabled();
    // Taken before changes is moved into the call, after which its note can't be relied on.
    const QString sentNote = changes.note.value_or(QString());
    // The failure is kept for later so that the guard check comes first: lowering m_busy and
    // showing the message both belong to a dialog that still exists.
    std::exception_ptr failure;
    try {
        co_await TabsController::changeTab(*id, std::move(changes));
    } catch (...) {
        failure = std::current_exception();
    }
    // m_busy went with the dialog, so there is nothing left to lower.
    if (self.gone())
        co_return;
    // Lowered before the list is fetched again; during that fetch the controller's own loading
    // state decides whether the actions stay grey.
    --m_busy;
    updateEnabled();
    // After a failure m_tab is unchanged and a typed note is still in its field, ready for another
    // try.
    if (failure) {
        showError(UncaughtErrors::messageOf(failure));
        co_return;
    }
    if (m_ctrl) {
        QPointer<TabsController> ctrl = m_ctrl;
        co_await ctrl->fetchTabs({}, true);
        if (self.gone())
            co_return;
    }
    if (what == Sent::Note) {
        // Accepted: the stored note is the one sent, found in the list or not.
        m_tab.note = sentNote;
        takeFromList(true);
        SnackbarStyle style;
        style.color = Theme::success;
        style.durationMs = 2000;
        Navigator::instance().showSnackbar(QStringLiteral("Anotações salvas!"), QString(), style);
    } else {
        takeFromList(false);
    }
}

void TabDetailsDialog::changeCustomer()
{
    // The check can't be left to the button state, because updateEnabled keeps the chips of a
    // closed tab enabled.
    if (!tabId() || !isOpenTab() || isBusy())
        return;
    // The picker's callback holds a copy of the guard, since it may run after this dialog has
    // gone.
    LifetimeGuard self {this};
    CustomerPicker::show(
        [self](std::optional<qint64> id, const QString&) {
            // "Remover Cliente" gives no id: nothing to send, the tab keeps its customer.
            if (self.gone() || !id)
                return;
            TabChanges changes;
            changes.customerId = *id;
            spawn(self->sendChange(changes, Sent::Customer));
        },
        true);
}

// The picker's callback takes a plain id, so there is no removal case as with the customer. The
// name and picture it also hands over are ignored: the name shown comes from the list fetched
// after the change.
void TabDetailsDialog::changeProfessional()
{
    if (!tabId() || !isOpenTab() || isBusy())
        return;
    LifetimeGuard self {this};
    Navigator::instance().showDialog(new ProfessionalPicker([self](qint64 id, const QString&, const QString&) {
        if (self.gone())
            return;
        TabChanges changes;
        changes.professionalId = id;
        spawn(self->sendChange(changes, Sent::Professional));
    }));
}

void TabDetailsDialog::saveNote()
{
    if (!tabId() || !isOpenTab() || isBusy())
        return;
    // Surrounding space is not sent, and a note of spaces alone counts as empty. A field holding "
    // x " is sent as "x" and shows "x" once the tab has been found in the list again.
    const QString note = m_noteEdit->toPlainText().trimmed();
    if (note.isEmpty()) {
        // No note would be sent, so nothing changes: the stored note shows again, and no success is claimed.
        m_noteEdit->setPlainText(m_tab.note);
        return;
    }
    TabChanges changes;
    changes.note = note;
    spawn(sendChange(std::move(changes), Sent::Note));
}

// The item actions are passed to TabItemsSection and the cancel to TabCancel, which hold the
// checks and the requests; callers need just this dialog.
void TabDetailsDialog::addItem() { m_items->addItem(); }

void TabDetailsDialog::changeQty(int line, int step) { m_items->changeQty(line, step); }

void TabDetailsDialog::removeItem(int line) { m_items->removeItem(line); }

OverlayLayer* TabDetailsDialog::cancelTab() { return m_cancel->cancelTab(); }

void TabDetailsDialog::editTab()
{
    if (!isOpenTab() || isBusy())
        return;
    spawn(editTask());
}

// Loads the catalogue first, since the edit dialog takes it ready-made. This dialog is busy for
// the load alone, not while the edit dialog is open.
QCoro::Task<void> TabDetailsDialog::editTask()
{
    LifetimeGuard self {this};
    ++m_busy;
    updateEnabled();
    std::vector<CatalogueItem> catalog;
    try {
        catalog = co_await ApiService::getItems();
    } catch (...) {
        // A failed load is logged and not shown: the edit dialog then opens with an empty
        // catalogue.
        Log::caught("Catálogo para editar a comanda");
    }
    if (self.gone())
        co_return;
    --m_busy;
    updateEnabled();
    // The callback runs later, possibly after this dialog has closed, so it checks the guard
    // before asking for a reload of the list.
    EditTabDialog::show(std::move(catalog), m_tab, [self] {
        if (!self.gone())
            spawn(self->refresh(true));
    });
}

void TabDetailsDialog::pay()
{
    if (!isOpenTab() || isBusy())
        return;
    // A copy, because closing the card may destroy this dialog and m_tab before the timer fires.
    // The timer is tied to the controller and its function holds this copy, so it needs nothing
    // from the dialog.
    const Tab order = m_tab;
    closeCard();
    // After this dialog has gone: the hand-over replaces every route.
    QTimer::singleShot(
        0, &TabsController::instance(), [order] { spawn(TabsController::instance().sendToCounter(order)); });
}

void TabDetailsDialog::openSale()
{
    // Checks m_busy and not isBusy, so a list being loaded does not keep the sale from opening.
    // updateEnabled leaves the sale button alone, so this check is what stops a second click
    // during the first load.
    if (!m_tab.saleId || m_busy > 0)
        return;
    spawn(openSaleTask(*m_tab.saleId));
}

// Works like sendChange around its wait: count up, keep any failure, check the guard, count down,
// then report. It changes nothing in m_tab, so no new render is needed.
QCoro::Task<void> TabDetailsDialog::openSaleTask(qint64 saleId)
{
    LifetimeGuard self {this};
    ++m_busy;
    updateEnabled();
    std::optional<Sale> sale;
    std::exception_ptr failure;
    try {
        sale = co_await ApiService::getSale(saleId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self.gone())
        co_return;
    --m_busy;
    updateEnabled();
    if (failure) {
        showError(UncaughtErrors::messageOf(failure));
        co_return;
    }
    // This dialog is not closed here; the sale is moved because the task has no further use for
    // it.
    SalesController::showSaleDetails(std::move(*sale));
}

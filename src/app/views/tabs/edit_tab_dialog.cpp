/*
 * Lets the operator change a tab's customer, professional, note and lines, and sends the
 * difference on save. The lines live in m_entries as edited, while m_onBackEnd remembers the ids
 * and quantities the back-end is known to hold. Edits touch only m_entries and the widgets; saving
 * first sends the tab's own fields and then compares the two lists. Each confirmed step updates
 * m_onBackEnd, so saving again after a failure sends only what is left. Waiting steps check
 * afterwards that the dialog still exists.
 */
#include "app/views/tabs/edit_tab_dialog.h"

#include "app/controllers/tabs_controller.h"
#include "app/views/tabs/tab_form_parts.h"
#include "app/views/tabs/tab_form_rows.h"
#include "app/views/tabs/tab_item_picker.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
#include "app/widgets/pickers/customer_picker.h"
#include "app/widgets/pickers/professional_picker.h"
#include "platform/async.h"
#include "platform/cents.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int editTabWidth = 520;
constexpr int editTabMargin = 20;

// The text must be a base 10 integer within the qint64 range: "12" gives 12, while an empty text,
// "12a" or a number too large gives none.
std::optional<qint64> editTabInteger(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString editTabFieldStyle(bool readOnly)
{
    return Theme::rule(QStringLiteral("QLineEdit"),
        {.background = readOnly ? Theme::coolGrey100 : QColor(Qt::white),
            .text = readOnly ? Theme::textMuted : Theme::text,
            .border = Theme::coolGrey300,
            .radius = Theme::Radius::small,
            .padding = QStringLiteral("4px 6px")});
}

// The id of the tab item a POST created, whether the reply holds the item or wraps it in "tab_item".
std::optional<qint64> editTabNewItemId(const Json& reply)
{
    if (!reply.is_object())
        return std::nullopt;
    // When "tab_item" is missing or is not an object, the reply itself is read as the item.
    const Json* inner = json::find(reply, "tab_item");
    const Json& item = inner && inner->is_object() ? *inner : reply;
    const Json* id = json::find(item, "id");
    if (!id)
        return std::nullopt;
    // Signed integers are read directly. An unsigned one goes through its text, so a value above
    // the qint64 range gives none instead of wrapping to a negative id.
    if (id->is_number_integer() && !id->is_number_unsigned())
        return id->get<qint64>();
    return editTabInteger(json::textForm(*id));
}

void editTabSnackbarFailure()
{
    Navigator::instance().showSnackbar(QStringLiteral("Erro"), QStringLiteral("Falha ao atualizar comanda"));
}

} // namespace

OverlayLayer* EditTabDialog::show(std::vector<CatalogueItem> catalog, Tab order, std::function<void()> onSaved)
{
    return Navigator::instance().showDialog(
        new EditTabDialog(std::move(catalog), std::move(order), std::move(onSaved)));
}

// The title reads the daily number while the base class is built, before order is moved into
// m_tab. The customer and professional members read m_tab, because order has been moved from by
// then.
EditTabDialog::EditTabDialog(
    std::vector<CatalogueItem> catalog, Tab order, std::function<void()> onSaved, QWidget* parent)
    : BrandCard(AppIcons::icon(AppIcons::Icon::Pencil, Qt::white, 26),
        QStringLiteral("Editar Comanda #") + order.dailyNumber, parent)
    , m_catalog(std::move(catalog))
    , m_tab(std::move(order))
    , m_onSaved(std::move(onSaved))
    , m_customerId(m_tab.customerId)
    , m_customerName(m_tab.customerName.value_or(QString()))
    , m_professionalId(m_tab.professionalId)
    , m_professionalName(m_tab.professionalName.value_or(QString()))
{
    setObjectName(QStringLiteral("editTabDialog"));
    titleLabel()->setTextFormat(Qt::PlainText);
    setSizeLimits(editTabWidth, 1.0, HeightShare::AtMost);
    // Each tab line becomes an editable entry. Its id and quantity also go into m_onBackEnd, the
    // list that sendItemChanges compares with. A line without an id stays out of that list, so it
    // can be shown but is neither updated nor removed on the back-end.
    for (const TabItem& line : m_tab.items) {
        Entry entry;
        entry.onTab = true;
        entry.tabItemId = line.id;
        entry.itemId = line.itemId;
        entry.itemType = line.itemType;
        entry.name = line.name;
        entry.quantity = line.quantity;
        // A line without a price counts as 0.0 in the subtotal and total.
        entry.unitPrice = line.price.value_or(0.0);
        // The field shows two decimals with a point: 12.5 becomes "12.50".
        entry.unitText = QString::number(entry.unitPrice, 'f', 2);
        if (line.id)
            m_onBackEnd.emplace_back(*line.id, line.quantity);
        m_entries.push_back(std::move(entry));
    }

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(editTabMargin, 16, editTabMargin, 16);
    column->setSpacing(8);

    column->addWidget(TabForm::caption(QStringLiteral("Cliente"), content));
    m_customerField = new QPushButton(content);
    m_customerField->setObjectName(QStringLiteral("customerField"));
    m_customerField->setIcon(DialogIcons::icon(DialogIcons::Icon::Search, Theme::textMuted, 18));
    m_customerField->setCursor(Qt::PointingHandCursor);
    m_customerField->setMinimumHeight(42);
    m_customerField->setStyleSheet(Theme::rule(QStringLiteral("QPushButton"),
        {.background = Qt::white,
            .text = Theme::text,
            .border = Theme::coolGrey300,
            .radius = Theme::Radius::medium,
            .padding = QStringLiteral("0 12px"),
            .more = QStringLiteral("text-align: left; font-size: 14px;")}));
    connect(m_customerField, &QPushButton::clicked, this, &EditTabDialog::chooseCustomer);
    column->addWidget(m_customerField);
    column->addSpacing(4);

    column->addWidget(TabForm::caption(QStringLiteral("Profissional"), content));
    auto* professional = new QPushButton(content);
    professional->setObjectName(QStringLiteral("professionalField"));
    professional->setCursor(Qt::PointingHandCursor);
    professional->setMinimumHeight(46);
    professional->setStyleSheet(
        Theme::field(QStringLiteral("QPushButton"), Theme::coolGrey300, Theme::Radius::medium, {}));
    auto* professionalRow = new QHBoxLayout(professional);
    professionalRow->setContentsMargins(12, 6, 12, 6);
    m_professionalPhotoLabel = new QLabel(professional);
    m_professionalPhotoLabel->setObjectName(QStringLiteral("professionalPhotoLabel"));
    // The photo, name and arrow lie on top of the button, so they let the mouse through; otherwise
    // a click on them would not press it.
    m_professionalPhotoLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    professionalRow->addWidget(m_professionalPhotoLabel);
    m_professionalText = TabForm::plain(QString(), professional, QStringLiteral("professionalNameLabel"));
    m_professionalText->setAttribute(Qt::WA_TransparentForMouseEvents);
    professionalRow->addWidget(m_professionalText, 1);
    auto* arrow = new QLabel(professional);
    arrow->setPixmap(AppIcons::pixmap(AppIcons::Icon::ChevronRight, Theme::textMuted, 18));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    professionalRow->addWidget(arrow);
    connect(professional, &QPushButton::clicked, this, &EditTabDialog::chooseProfessional);
    column->addWidget(professional);
    column->addSpacing(4);

    auto* itemsHeader = new QHBoxLayout;
    itemsHeader->addWidget(TabForm::caption(QStringLiteral("Itens"), content), 1);
    auto* add = new QPushButton(
        AppIcons::icon(AppIcons::Icon::Add, Theme::primary, 18), QStringLiteral("Adicionar"), content);
    add->setObjectName(QStringLiteral("addItemButton"));
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; font-weight: 600; padding: 4px; }")
                           .arg(Theme::css(Theme::primary)));
    // Picking waits for another dialog to close, so it runs as a spawned task and the click
    // returns at once.
    connect(add, &QPushButton::clicked, this, [this] { spawn(pickAndAdd()); });
    itemsHeader->addWidget(add);
    column->addLayout(itemsHeader);

    // Left empty here: rebuildEntries fills this layout and does so again whenever the set of
    // lines changes.
    m_entriesLayout = new QVBoxLayout;
    m_entriesLayout->setSpacing(8);
    column->addLayout(m_entriesLayout);

    m_totalBox = new QWidget(content);
    m_totalBox->setObjectName(QStringLiteral("editTotalBox"));
    // A plain QWidget needs this attribute to have its stylesheet background painted reliably.
    m_totalBox->setAttribute(Qt::WA_StyledBackground);
    m_totalBox->setStyleSheet(Theme::rule(
        QStringLiteral("#editTotalBox"), {.background = Theme::coolGrey100, .radius = Theme::Radius::medium}));
    auto* totalRow = new QHBoxLayout(m_totalBox);
    totalRow->setContentsMargins(14, 10, 14, 10);
    totalRow->addStretch(1);
    m_totalLabel = TabForm::plain(QString(), m_totalBox, QStringLiteral("totalLabel"));
    m_totalLabel->setStyleSheet(
        QStringLiteral("font-weight: bold; font-size: 16px; color: %1;").arg(Theme::css(Theme::primary)));
    totalRow->addWidget(m_totalLabel);
    column->addWidget(m_totalBox);
    column->addSpacing(4);

    column->addWidget(TabForm::caption(QStringLiteral("Anotações"), content));
    m_note = new QPlainTextEdit(m_tab.note, content);
    m_note->setObjectName(QStringLiteral("noteEdit"));
    // The Tab key moves on to the next field instead of typing a tab into the note.
    m_note->setTabChangesFocus(true);
    // Room for four lines of text in the current font, plus 18 px around them.
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 4 + 18);
    column->addWidget(m_note);
    column->addStretch(1);

    auto* scroll = new FittedScrollArea(content, editTabWidth);
    // rebuildEntries finds the scroll area by this name, so the two must stay the same.
    scroll->setObjectName(QStringLiteral("editTabScroll"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body()->addWidget(scroll, 1);

    auto* footer = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(editTabMargin, 12, editTabMargin, 16);
    footerRow->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), footer);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setMinimumHeight(40);
    cancel->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0 16px; color: %1; }").arg(Theme::css(Theme::primary)));
    connect(cancel, &QPushButton::clicked, this, [this] { closeCard(); });
    footerRow->addWidget(cancel);
    m_saveButton = new QPushButton(footer);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setCursor(Qt::PointingHandCursor);
    m_saveButton->setMinimumSize(150, 40);
    m_saveButton->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary,
                                    Theme::Radius::medium, QStringLiteral("0 18px"))
        + QStringLiteral(" QPushButton:disabled { background: %1; }").arg(Theme::css(Theme::primaryDisabled)));
    connect(m_saveButton, &QPushButton::clicked, this, &EditTabDialog::save);
    footerRow->addWidget(m_saveButton);
    body()->addWidget(footer);

    // The controller is shared, so loading started elsewhere also blocks and releases this save
    // button.
    connect(&TabsController::instance(), &TabsController::loadingChanged, this, [this] { refreshSaving(); });
    // These calls come last because they write into the widgets built above. They also give the
    // first text to the save button, the customer and professional fields and the total, which
    // were created empty.
    refreshSaving();
    refreshChoices();
    rebuildEntries();
}

// Unreadable text and anything below 1 count as 1: "" and "0" give 1, " 12 " gives 12.
qint64 EditTabDialog::readQuantity(const QString& text)
{
    const std::optional<qint64> value = editTabInteger(text.trimmed());
    // A tab line holds at least one unit; removing it is the delete icon's work.
    return value && *value >= 1 ? *value : 1;
}

double EditTabDialog::readUnitPrice(const QString& text) { return Format::readTypedMoney(text); }

// The id may be absent. The name is then still shown in the field, but saveTask sends no customer
// id and does not take the name over into m_tab.
void EditTabDialog::setCustomer(std::optional<qint64> id, const QString& name)
{
    m_customerId = id;
    m_customerName = name;
    refreshChoices();
}

// The id, name and photo change together before the refresh, so the field never mixes two
// professionals.
void EditTabDialog::setProfessional(qint64 id, const QString& name, const QString& photo)
{
    m_professionalId = id;
    m_professionalName = name;
    m_professionalPhoto = photo;
    refreshChoices();
}

// The new entry has no tab item id until sendItemChanges adds it to the tab. Existing entries are
// not searched, so picking the same item twice gives two lines of one unit each.
void EditTabDialog::addEntry(const CatalogueItem& item)
{
    Entry entry;
    entry.itemId = item.id;
    entry.itemType = item.itemType;
    entry.name = item.name.value_or(QString());
    entry.quantity = 1;
    // A missing or unreadable catalogue price becomes 0.0, and the operator can still type one
    // because the line is not on the tab yet.
    entry.unitPrice = item.amount ? Format::readPrice(*item.amount).value_or(0.0) : 0.0;
    entry.unitText = QString::number(entry.unitPrice, 'f', 2);
    m_entries.push_back(std::move(entry));
    rebuildEntries();
}

// Only the local list changes here; a line the back-end holds is removed there on save. The cards
// must be rebuilt because their handlers hold list positions: after removing entry 1 of three, the
// former entry 2 is at 1.
void EditTabDialog::removeEntry(size_t index)
{
    if (index >= m_entries.size())
        return;
    m_entries.erase(m_entries.begin() + qsizetype(index));
    rebuildEntries();
}

void EditTabDialog::chooseCustomer()
{
    // The picker may answer after this dialog is gone, so its callback goes through the guard.
    LifetimeGuard self {this};
    CustomerPicker::show(
        [self](std::optional<qint64> id, const QString& name) {
            if (!self.gone())
                self->setCustomer(id, name);
        },
        true);
}

void EditTabDialog::chooseProfessional()
{
    LifetimeGuard self {this};
    Navigator::instance().showDialog(
        new ProfessionalPicker([self](qint64 id, const QString& name, const QString& photo) {
            if (!self.gone())
                self->setProfessional(id, name, photo);
        }));
}

// Opens the item picker and waits for it to close. The result is a position in the catalogue,
// turned back into an item here; closing without a choice gives none.
QCoro::Task<std::optional<CatalogueItem>> EditTabDialog::pickItem()
{
    LifetimeGuard self {this};
    // The picker and the lookup below use this same copy, which lives in the coroutine and so
    // stays valid during the wait even if the dialog goes away.
    std::vector<CatalogueItem> catalog = m_catalog;
    OverlayLayer* layer = Navigator::instance().showDialog(new TabItemPicker(catalog));
    const QVariant chosen = co_await Navigator::closedResult(layer);
    // The guard is checked first, and the position is then tested against the list before it is
    // used as an index.
    if (self.gone() || !chosen.isValid())
        co_return std::nullopt;
    const int position = chosen.toInt();
    if (position < 0 || position >= int(catalog.size()))
        co_return std::nullopt;
    co_return catalog[size_t(position)];
}

QCoro::Task<void> EditTabDialog::pickAndAdd()
{
    LifetimeGuard self {this};
    const std::optional<CatalogueItem> item = co_await pickItem();
    if (!self.gone() && item)
        self->addEntry(*item);
}

void EditTabDialog::save()
{
    // A second click during a save, or while the controller is loading, is ignored, so two saves
    // from this dialog cannot overlap.
    if (m_saving || TabsController::instance().isLoading())
        return;
    spawn(saveTask());
}

// Sends the tab's fields, then its lines, and closes only if both succeed. After every wait the
// guard is checked before a member is touched, because the dialog can be closed while a request is
// under way.
QCoro::Task<void> EditTabDialog::saveTask()
{
    LifetimeGuard self {this};
    // Checked before m_saving is raised, so leaving here does not keep the button disabled.
    const std::optional<qint64> tabId = editTabInteger(m_tab.id);
    if (!tabId)
        co_return;
    m_saving = true;
    refreshSaving();
    const QString note = m_note->toPlainText().trimmed();
    TabChanges changes;
    changes.customerId = m_customerId;
    changes.professionalId = m_professionalId;
    if (!note.isEmpty())
        changes.note = note;
    // The flag carries the outcome out of the try block, so the check for a closed dialog comes
    // first for success and failure alike.
    bool updated = false;
    try {
        co_await TabsController::changeTab(*tabId, changes);
        updated = true;
    } catch (const ApiError&) {
        Log::caught("Atualização da comanda");
    }
    if (self.gone())
        co_return;
    // Nothing of the lines has been sent at this point. The button is released and the dialog
    // keeps what was typed for another try.
    if (!updated) {
        m_saving = false;
        refreshSaving();
        editTabSnackbarFailure();
        co_return;
    }
    // The lines follow only once the tab's own fields are accepted.
    const bool itemsSent = co_await sendItemChanges(*tabId);
    if (self.gone())
        co_return;
    m_saving = false;
    refreshSaving();
    if (!itemsSent) {
        // Part of it reached the back-end: the details show what the tab holds now; the dialog stays as typed.
        editTabSnackbarFailure();
        if (m_onSaved)
            m_onSaved();
        co_return;
    }
    // Only a customer that was sent names the tab; "VENDA BALCÃO" was not.
    if (m_customerId)
        m_tab.customerName = m_customerName;
    if (m_professionalId)
        m_tab.professionalName = m_professionalName;
    // The callback is copied out first, so calling it after closeCard does not depend on the
    // dialog's members.
    std::function<void()> onSaved = m_onSaved;
    closeCard();
    SnackbarStyle style;
    style.position = SnackbarStyle::Position::Top;
    style.color = Theme::grey200;
    style.textColor = Qt::black;
    Navigator::instance().showSnackbar(QStringLiteral("Salvo com sucesso!"), QString(), style);
    if (onSaved)
        onSaved();
}

QCoro::Task<bool> EditTabDialog::sendItemChanges(qint64 tabId)
{
    LifetimeGuard self {this};
    QPointer<TabsController> orders(&TabsController::instance());
    bool changed = false;
    bool ok = true;

    // Removed lines first, then changed quantities, then the lines added here.
    std::vector<qint64> removed;
    // The ids are collected before any request, because the loop that sends them shortens
    // m_onBackEnd as it goes.
    for (const auto& [tabItemId, quantity] : m_onBackEnd) {
        const bool kept = std::any_of(m_entries.begin(), m_entries.end(),
            [id = tabItemId](const Entry& entry) { return entry.onTab && entry.tabItemId == id; });
        if (!kept)
            removed.push_back(tabItemId);
    }
    for (qint64 tabItemId : removed) {
        const bool done = co_await orders->removeItemFromTab(tabItemId);
        if (self.gone() || !orders)
            co_return false;
        if (!done)
            co_return false;
        changed = true;
        // Forgotten as soon as the removal is confirmed, so a later save does not try to remove it
        // again.
        std::erase_if(m_onBackEnd, [tabItemId](const auto& line) { return line.first == tabItemId; });
    }

    // Goes over a copy, because m_entries can change while a request is awaited and that would
    // invalidate the loop.
    for (const Entry& entry : std::vector<Entry>(m_entries)) {
        if (!entry.onTab || !entry.tabItemId)
            continue;
        auto held = std::find_if(m_onBackEnd.begin(), m_onBackEnd.end(),
            [id = *entry.tabItemId](const auto& line) { return line.first == id; });
        // Lines whose quantity equals the confirmed one need no request.
        if (held == m_onBackEnd.end() || held->second == entry.quantity)
            continue;
        const qint64 tabItemId = *entry.tabItemId;
        const qint64 quantity = entry.quantity;
        const bool done = co_await orders->updateItemInTab(tabItemId, quantity);
        if (self.gone() || !orders)
            co_return false;
        if (!done)
            co_return false;
        changed = true;
        // The line is looked up again by id, not through held, which was taken before the wait.
        // The quantity stored is the one sent, even if the field has changed since.
        for (auto& line : m_onBackEnd) {
            if (line.first == tabItemId)
                line.second = quantity;
        }
    }

    // Works by position on the real list, since an added entry must be marked in place.
    for (size_t i = 0; i < m_entries.size() && ok; ++i) {
        if (m_entries[i].onTab)
            continue;
        const qint64 itemId = m_entries[i].itemId.value_or(0);
        // An entry without a type is sent as "Product".
        const QString itemType = m_entries[i].itemType.value_or(QStringLiteral("Product"));
        const double price = m_entries[i].unitPrice;
        // The request carries no quantity, so a new line starts as one unit. An entry of 3 units
        // therefore takes two requests: the addition, then an update to 3.
        const std::optional<Json> added = co_await orders->addedTabItem(tabId, itemId, itemType, price);
        if (self.gone() || !orders)
            co_return false;
        if (!added) {
            ok = false;
            break;
        }
        changed = true;
        const std::optional<qint64> newId = editTabNewItemId(*added);
        // From here on the line is the tab's: a retry must not add it again.
        Entry& entry = m_entries[i];
        entry.onTab = true;
        entry.tabItemId = newId;
        // Without an id the line can be neither updated nor removed from here, so the save counts
        // as failed although the item was added.
        if (!newId) {
            ok = false;
            break;
        }
        // Recorded with the single unit the addition created, before the real quantity is sent.
        m_onBackEnd.emplace_back(*newId, 1);
        if (entry.quantity == 1)
            continue;
        const qint64 quantity = entry.quantity;
        const bool done = co_await orders->updateItemInTab(*newId, quantity);
        if (self.gone() || !orders)
            co_return false;
        // The recorded quantity stays at 1 here, so the next save finds the difference and sends
        // it with the changed quantities instead of adding the item again.
        if (!done) {
            ok = false;
            break;
        }
        m_onBackEnd.back().second = quantity;
    }
    // Lines that reached the tab show their price read-only from now on.
    if (changed)
        rebuildEntries();
    co_return ok;
}

// Writes the chosen customer and professional into their fields. Without a professional's name a
// paler prompt stands in, and without a photo the avatar label is hidden so that it takes no room.
void EditTabDialog::refreshChoices()
{
    m_customerField->setText(m_customerName);
    const bool hasName = !m_professionalName.isEmpty();
    m_professionalText->setText(hasName ? m_professionalName : QStringLiteral("Selecionar profissional..."));
    m_professionalText->setStyleSheet(hasName
            ? QStringLiteral("color: %1; font-size: 14px;").arg(Theme::css(Theme::text))
            : QStringLiteral("color: %1; font-size: 14px;").arg(Theme::css(Theme::coolGrey400)));
    m_professionalPhotoLabel->setVisible(!m_professionalPhoto.isEmpty());
    if (!m_professionalPhoto.isEmpty())
        TabForm::showAvatar(m_professionalPhotoLabel, m_professionalPhoto, 26);
}

void EditTabDialog::refreshSaving()
{
    // Either reason alone keeps the button disabled: this dialog's own save, which spans several
    // requests, or loading in the shared controller.
    const bool busy = m_saving || TabsController::instance().isLoading();
    m_saveButton->setEnabled(!busy);
    m_saveButton->setText(busy ? QStringLiteral("Salvando...") : QStringLiteral("Atualizar"));
    m_saveButton->setIcon(busy ? QIcon() : AppIcons::icon(AppIcons::Icon::Check, Qt::white, 18));
}

// Recreates every card from m_entries, so anything typed must already be stored there. It is
// needed after each change to the number of lines, since the handlers hold positions, and after a
// save that put new lines on the tab.
void EditTabDialog::rebuildEntries()
{
    TabFormRows::clear(m_entriesLayout);
    // One slot per entry has to exist before entryCard runs, because it stores its widgets in the
    // slot at the same position.
    m_entryWidgets.assign(m_entries.size(), EntryWidgets());
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entriesLayout->addWidget(entryCard(i));
    refreshTotal();
    // The scroll area's wish follows its content, which just changed.
    if (auto* scroll = findChild<FittedScrollArea*>(QStringLiteral("editTabScroll")))
        scroll->updateGeometry();
    updateGeometry();
}

// Builds the card of one entry and wires its fields to the entry at that position. The index must
// be valid in both m_entries and m_entryWidgets, which rebuildEntries ensures.
QWidget* EditTabDialog::entryCard(size_t index)
{
    Entry& entry = m_entries[index];
    EntryWidgets& parts = m_entryWidgets[index];
    const TabFormRows::Card made = TabFormRows::card({.cardName = QStringLiteral("editEntryCard"),
                                                         .nameLabelName = QStringLiteral("entryNameLabel"),
                                                         .removeName = QStringLiteral("entryRemoveButton"),
                                                         .radius = Theme::Radius::medium,
                                                         .nameWidth = editTabWidth - 110},
        entry.name);
    QFrame* card = made.frame;
    connect(made.remove, &QToolButton::clicked, this, [this, index] { removeEntry(index); });

    auto* fields = new QHBoxLayout;
    fields->setSpacing(10);
    parts.quantity = new QLineEdit(QString::number(entry.quantity), card);
    parts.quantity->setObjectName(QStringLiteral("entryQuantityEdit"));
    // Zero and an empty field are possible while typing; readQuantity turns both into 1.
    parts.quantity->setValidator(new QIntValidator(0, 99999, parts.quantity));
    parts.quantity->setStyleSheet(editTabFieldStyle(false));
    // The entry follows each keystroke. While the field is empty its quantity is 1, and the
    // subtotal and total are worked out for one unit.
    connect(parts.quantity, &QLineEdit::textChanged, this, [this, index](const QString& text) {
        if (index >= m_entries.size())
            return;
        m_entries[index].quantity = readQuantity(text);
        refreshEntry(index);
        refreshTotal();
    });
    // What the quantity really is shows again once the operator leaves an emptied field.
    connect(parts.quantity, &QLineEdit::editingFinished, this, [this, index] {
        // Writing the stored number back may run the handler above once more, which reads the same
        // quantity again and so changes nothing.
        if (index < m_entries.size() && m_entryWidgets[index].quantity)
            m_entryWidgets[index].quantity->setText(QString::number(m_entries[index].quantity));
    });
    fields->addLayout(TabFormRows::labelled(QStringLiteral("Qtd"), parts.quantity, card), 1);

    parts.unit = new QLineEdit(entry.unitText, card);
    parts.unit->setObjectName(QStringLiteral("entryUnitEdit"));
    auto* prefix = new QLabel(QStringLiteral("R$ "), parts.unit);
    prefix->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(Theme::textMuted)));
    prefix->move(8, 6);
    // The prefix label lies inside the field, so the text is moved right by its width to keep the
    // two from overlapping.
    parts.unit->setTextMargins(prefix->sizeHint().width(), 0, 0, 0);
    // No operation changes the price of a line already on the tab.
    parts.unit->setReadOnly(entry.onTab);
    parts.unit->setStyleSheet(editTabFieldStyle(entry.onTab));
    connect(parts.unit, &QLineEdit::textChanged, this, [this, index](const QString& text) {
        if (index >= m_entries.size() || m_entries[index].onTab)
            return;
        // The text is kept as typed beside the price read from it, so a rebuild shows the
        // operator's own writing and not a reformatted number.
        m_entries[index].unitText = text;
        m_entries[index].unitPrice = readUnitPrice(text);
        refreshEntry(index);
        refreshTotal();
    });
    fields->addLayout(TabFormRows::labelled(QStringLiteral("Preço Unitário"), parts.unit, card), 2);

    parts.subtotal = TabForm::plain(QString(), card, QStringLiteral("entrySubtotalLabel"));
    parts.subtotal->setStyleSheet(
        QStringLiteral("font-weight: bold; font-size: 14px; color: %1;").arg(Theme::css(Theme::primary)));
    // Matches the height of the price field, so the subtotal lines up with the inputs beside it.
    parts.subtotal->setMinimumHeight(parts.unit->sizeHint().height());
    fields->addLayout(TabFormRows::labelled(QStringLiteral("Subtotal"), parts.subtotal, card), 2);
    made.rows->addLayout(fields);
    // Comes after the subtotal label is stored in its slot, since that is where refreshEntry looks
    // for it.
    refreshEntry(index);
    return card;
}

void EditTabDialog::refreshEntry(size_t index)
{
    const Entry& entry = m_entries[index];
    // Uses the same line calculation as refreshTotal, so a card and the total agree to the cent.
    if (QLabel* subtotal = m_entryWidgets[index].subtotal)
        subtotal->setText(Format::moneyPointCents(Cents::lineGross(entry.quantity, entry.unitPrice).count()));
}

void EditTabDialog::refreshTotal()
{
    // The lines as shown, summed in cents: the total is what the lines add up to.
    Cents total;
    // Two units at 10.50 and one at 5.25 give 2100 + 525 = 2625 cents.
    for (const Entry& entry : m_entries)
        total += Cents::lineGross(entry.quantity, entry.unitPrice);
    // With no lines left the whole box disappears instead of showing a total of zero.
    m_totalBox->setVisible(!m_entries.empty());
    m_totalLabel->setText(QStringLiteral("TOTAL: ") + Format::moneyPointCents(total.count()));
}

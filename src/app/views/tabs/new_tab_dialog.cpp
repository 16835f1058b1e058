/*
 * Collects the data of a new tab and asks TabsController to create it. Choices, lines and prices
 * live in members, while the widgets are redrawn from them; the note is the exception and is read
 * from its field when the tab is sent. A change of customer or professional ends in
 * refreshChoices, adding or removing a line ends in rebuildLines, and an edit within a line
 * redraws only that card's labels and the total. m_lines and m_lineWidgets run in parallel by
 * index, so a change in the number of lines must be followed by rebuildLines before any card is
 * used again.
 */
#include "app/views/tabs/new_tab_dialog.h"

#include "app/controllers/tabs_controller.h"
#include "app/views/tabs/tab_form_parts.h"
#include "app/views/tabs/tab_form_rows.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/pickers/customer_picker.h"
#include "app/widgets/pickers/item_picker.h"
#include "app/widgets/pickers/professional_picker.h"
#include "platform/async.h"
#include "platform/cents.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Also the base for the scroll area and for the name width in lineCard, so the three stay in step.
constexpr int newTabWidth = 560;
constexpr double newTabHeightShare = 0.88;
constexpr int newTabMargin = 20;

// Enabled state, cursor and colour have to change together, because the style sheet is written for
// one state and has no disabled rule of its own. That is why refreshLine calls this again after
// each quantity change.
void newTabStyleStep(QToolButton* button, bool enabled)
{
    button->setEnabled(enabled);
    button->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    button->setStyleSheet(Theme::rule(QStringLiteral("QToolButton"),
        {.background = enabled ? Theme::primary : Theme::coolGrey100,
            .borderless = true,
            .radius = Theme::Radius::small}));
}

// A bare minus, the plus icon's partner.
QPixmap newTabMinus(const QColor& color)
{
    // 32 device pixels at ratio 2 make a 16 by 16 icon, the size stepButton sets. The painter then
    // works in those logical units: the stroke from x 3 to 13 at y 8 is centred, and its round
    // caps add 1 on either side.
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2.0);
    // A new pixmap holds undefined pixels, so it has to be cleared before the stroke is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(3, 8), QPointF(13, 8));
    return pixmap;
}

// A choice box: highlighted once something is chosen, grey otherwise.
void newTabStyleChoice(QPushButton* box, QLabel* text, bool chosen)
{
    box->setStyleSheet(chosen
            ? Theme::card(QStringLiteral("QPushButton"), Theme::chosenTint, Theme::chosenBorder, Theme::Radius::field)
            : Theme::card(QStringLiteral("QPushButton"), Theme::coolGrey50, Theme::border, Theme::Radius::field));
    // The rule above selects the button only, so the label needs a style of its own for the text
    // colour and weight.
    text->setStyleSheet(chosen
            ? QStringLiteral("color: %1; font-weight: bold; font-size: 14px;").arg(Theme::css(Theme::chosenText))
            : QStringLiteral("color: %1; font-size: 14px;").arg(Theme::css(Theme::coolGrey700)));
}

// The button keeps no text itself; the constructor lays an icon or avatar, a label and a chevron
// over it. QPushButton takes its size hint from its own text and icon, not from a layout placed on
// it, so the minimum height is what makes room for that row.
QPushButton* newTabChoiceBox(const QString& name, QWidget* parent)
{
    auto* box = new QPushButton(parent);
    box->setObjectName(name);
    box->setCursor(Qt::PointingHandCursor);
    box->setMinimumHeight(48);
    return box;
}

} // namespace

OverlayLayer* NewTabDialog::show() { return Navigator::instance().showDialog(new NewTabDialog); }

// Several labels are created empty here and filled by the refresh calls at the end. Those calls
// use the member widgets without checking them, so they must stay after the last widget is made.
NewTabDialog::NewTabDialog(QWidget* parent)
    : BrandCard(AppIcons::icon(AppIcons::Icon::Receipt, Qt::white, 26), QStringLiteral("Nova Comanda"), parent)
{
    setObjectName(QStringLiteral("newTabDialog"));
    setSizeLimits(newTabWidth, newTabHeightShare, HeightShare::AtMost);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("newTabBody"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(newTabMargin, 16, newTabMargin, 16);
    column->setSpacing(8);

    column->addWidget(TabForm::caption(QStringLiteral("Cliente"), content));
    m_customerBox = newTabChoiceBox(QStringLiteral("customerBox"), content);
    auto* customerRow = new QHBoxLayout(m_customerBox);
    customerRow->setContentsMargins(14, 8, 14, 8);
    customerRow->addWidget(AppIcons::label(AppIcons::Icon::Person, Theme::textMuted, 22, m_customerBox));
    m_customerText = TabForm::plain(QString(), m_customerBox, QStringLiteral("customerNameLabel"));
    // Lets the mouse through to the button below, so the whole box is one click target.
    m_customerText->setAttribute(Qt::WA_TransparentForMouseEvents);
    customerRow->addWidget(m_customerText, 1);
    customerRow->addWidget(AppIcons::label(AppIcons::Icon::ChevronDown, Theme::textMuted, 20, m_customerBox));
    connect(m_customerBox, &QPushButton::clicked, this, &NewTabDialog::chooseCustomer);
    column->addWidget(m_customerBox);
    column->addSpacing(6);

    column->addWidget(TabForm::caption(QStringLiteral("Profissional"), content));
    m_professionalBox = newTabChoiceBox(QStringLiteral("professionalBox"), content);
    auto* professionalRow = new QHBoxLayout(m_professionalBox);
    professionalRow->setContentsMargins(14, 8, 14, 8);
    m_professionalAvatarLabel = new QLabel(m_professionalBox);
    m_professionalAvatarLabel->setObjectName(QStringLiteral("professionalAvatarLabel"));
    m_professionalAvatarLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    professionalRow->addWidget(m_professionalAvatarLabel);
    m_professionalText = TabForm::plain(QString(), m_professionalBox, QStringLiteral("professionalNameLabel"));
    m_professionalText->setAttribute(Qt::WA_TransparentForMouseEvents);
    professionalRow->addWidget(m_professionalText, 1);
    professionalRow->addWidget(AppIcons::label(AppIcons::Icon::ChevronDown, Theme::textMuted, 20, m_professionalBox));
    connect(m_professionalBox, &QPushButton::clicked, this, &NewTabDialog::chooseProfessional);
    column->addWidget(m_professionalBox);
    column->addSpacing(6);

    auto* itemsHeader = new QHBoxLayout;
    m_itemsCaption = TabForm::caption(QString(), content);
    m_itemsCaption->setObjectName(QStringLiteral("itemsCaptionLabel"));
    itemsHeader->addWidget(m_itemsCaption, 1);
    auto* add = new QPushButton(
        AppIcons::icon(AppIcons::Icon::Add, Theme::primary, 18), QStringLiteral("Adicionar"), content);
    add->setObjectName(QStringLiteral("addItemButton"));
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(Theme::outlinedButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::medium,
        QStringLiteral("4px 12px"), QStringLiteral("600")));
    connect(add, &QPushButton::clicked, this, &NewTabDialog::chooseItem);
    itemsHeader->addWidget(add);
    column->addLayout(itemsHeader);

    // The cards have a layout to themselves, so rebuildLines can empty it without touching the
    // rest of the form.
    m_linesLayout = new QVBoxLayout;
    m_linesLayout->setSpacing(8);
    column->addLayout(m_linesLayout);

    m_totalBox = new QWidget(content);
    m_totalBox->setObjectName(QStringLiteral("totalBox"));
    m_totalBox->setAttribute(Qt::WA_StyledBackground);
    m_totalBox->setStyleSheet(
        Theme::rule(QStringLiteral("#totalBox"), {.background = Theme::primary, .radius = Theme::Radius::field})
        + Theme::rule(QStringLiteral(" QLabel"),
            {.text = Qt::white, .weight = QStringLiteral("bold"), .more = QStringLiteral("font-size: 16px;")}));
    auto* totalRow = new QHBoxLayout(m_totalBox);
    totalRow->setContentsMargins(16, 12, 16, 12);
    totalRow->addWidget(TabForm::plain(QStringLiteral("Total"), m_totalBox), 1);
    m_totalValue = TabForm::plain(QString(), m_totalBox, QStringLiteral("totalValueLabel"));
    totalRow->addWidget(m_totalValue);
    column->addWidget(m_totalBox);
    column->addSpacing(6);

    column->addWidget(TabForm::caption(QStringLiteral("Anotações"), content));
    m_note = new QPlainTextEdit(content);
    m_note->setObjectName(QStringLiteral("noteEdit"));
    m_note->setPlaceholderText(QStringLiteral("Observações da comanda..."));
    // The Tab key moves on to the next field instead of putting a tab character into the note.
    m_note->setTabChangesFocus(true);
    // Three lines of text and the frame.
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 3 + 18);
    column->addWidget(m_note);
    column->addStretch(1);

    auto* scroll = new FittedScrollArea(content, newTabWidth);
    // rebuildLines looks the scroll area up by this name, so the two strings must match.
    scroll->setObjectName(QStringLiteral("newTabScroll"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The stretch gives spare height to the form, and the footer is added outside the scroll area
    // so that its buttons stay in view however many lines there are.
    body()->addWidget(scroll, 1);

    auto* footer = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(newTabMargin, 12, newTabMargin, 16);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), footer);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setMinimumHeight(40);
    cancel->setStyleSheet(Theme::rule(QStringLiteral("QPushButton"),
        {.background = Qt::white,
            .text = Theme::coolGrey700,
            .border = Theme::coolGrey300,
            .radius = Theme::Radius::medium,
            .padding = QStringLiteral("0 18px")}));
    // Cancel is not disabled while a tab is being created, so the dialog can be gone by the time
    // createTask resumes.
    connect(cancel, &QPushButton::clicked, this, [this] { closeCard(); });
    footerRow->addWidget(cancel);
    footerRow->addStretch(1);
    m_createButton = new QPushButton(footer);
    m_createButton->setObjectName(QStringLiteral("createTabButton"));
    m_createButton->setCursor(Qt::PointingHandCursor);
    m_createButton->setMinimumSize(180, 40);
    // The left padding of 34 leaves room for the spinner, which ends at 30: a margin of 14 plus
    // its width of 16.
    m_createButton->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary,
                                      Theme::Radius::medium, QStringLiteral("0 18px 0 34px"))
        + QStringLiteral(" QPushButton:disabled { background: %1; }").arg(Theme::css(Theme::primaryDisabled)));
    auto* spinnerRow = new QHBoxLayout(m_createButton);
    spinnerRow->setContentsMargins(14, 0, 0, 0);
    m_spinner = new BusySpinner(Qt::white, 16, m_createButton);
    m_spinner->setObjectName(QStringLiteral("createTabSpinner"));
    spinnerRow->addWidget(m_spinner, 0, Qt::AlignVCenter);
    spinnerRow->addStretch(1);
    connect(m_createButton, &QPushButton::clicked, this, &NewTabDialog::create);
    footerRow->addWidget(m_createButton);
    body()->addWidget(footer);

    // The state is also read once, because a request already running when the dialog opens may
    // have sent its signal before this connection existed. The state belongs to the controller, so
    // a request started elsewhere locks the create button too.
    TabsController& orders = TabsController::instance();
    connect(&orders, &TabsController::loadingChanged, this, &NewTabDialog::refreshLoading);
    refreshLoading(orders.isLoading());
    refreshChoices();
    rebuildLines();
}

// enabled is only the starting state; for the minus button refreshLine sets it again later. The
// button is the context of its own connection, so the action goes away with it.
QToolButton* NewTabDialog::stepButton(bool enabled, const QIcon& icon, std::function<void()> action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setFixedSize(30, 30);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    newTabStyleStep(button, enabled);
    connect(button, &QToolButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

// Used for the first drawing of a line as well as for each edit, so the same text gives the same
// price in both.
double NewTabDialog::readUnitPrice(const QString& text) { return Format::readTypedMoney(text); }

// Lines go out in the order shown, one object for each, even when two hold the same item.
std::vector<Json> NewTabDialog::requestLines() const
{
    std::vector<Json> request;
    request.reserve(m_lines.size());
    for (const Line& line : m_lines) {
        Json item = Json::object();
        item["item_id"] = line.itemId;
        item["item_type"] = json::str(line.itemType);
        item["quantity"] = line.quantity;
        // The price of one unit is sent. line.price already includes the quantity and serves the
        // labels and the total.
        item["price"] = line.unitPrice;
        request.push_back(std::move(item));
    }
    return request;
}

// The id may be empty while a name is given; the box then shows the name but keeps its unchosen
// look.
void NewTabDialog::setCustomer(std::optional<qint64> id, const QString& name)
{
    m_customerId = id;
    m_customerName = name;
    refreshChoices();
}

void NewTabDialog::setProfessional(qint64 id, const QString& name, const QString& avatarUrl)
{
    m_professionalId = id;
    m_professionalName = name;
    m_professionalAvatar = avatarUrl;
    refreshChoices();
}

// Appends a new line each time, so choosing an item twice gives two lines rather than a quantity
// of 2. Missing fields get fallbacks: id 0, type "Product", name "Item", and price 0 when the
// amount is absent or does not read.
void NewTabDialog::addItem(const CatalogueItem& item)
{
    Line line;
    line.itemId = item.id.value_or(0);
    line.itemType = item.itemType.value_or(QStringLiteral("Product"));
    line.name = item.name.value_or(QStringLiteral("Item"));
    line.unitPrice = Format::readPrice(item.amount.value_or(QString())).value_or(0.0);
    line.price = Cents::lineGross(line.quantity, line.unitPrice).reais();
    // lineCard reads the price back from this text, so the text decides what is charged: 7.5
    // becomes "7.50" and is read again as 7.5, while decimals beyond the second are dropped here
    // by rounding.
    line.unitText = QString::number(line.unitPrice, 'f', 2);
    m_lines.push_back(std::move(line));
    rebuildLines();
}

// The answer comes later through the callback, when this dialog may already be closed; the guard
// is captured by value so that the callback can find out before it uses the dialog.
void NewTabDialog::chooseCustomer()
{
    LifetimeGuard self {this};
    CustomerPicker::show(
        [self](std::optional<qint64> id, const QString& name) {
            if (!self.gone())
                self->setCustomer(id, name);
        },
        true);
}

void NewTabDialog::chooseProfessional()
{
    LifetimeGuard self {this};
    Navigator::instance().showDialog(
        new ProfessionalPicker([self](qint64 id, const QString& name, const QString& avatarUrl) {
            if (!self.gone())
                self->setProfessional(id, name, avatarUrl);
        }));
}

void NewTabDialog::chooseItem()
{
    LifetimeGuard self {this};
    // The callback needs the picker's address before the picker exists. The shared holder is
    // captured empty and filled by the assignment once the constructor returns. Since it holds a
    // QPointer, it reads as null after the picker is deleted and does not keep it alive.
    auto picker = std::make_shared<QPointer<ItemPicker>>();
    *picker = new ItemPicker([self, picker](const CatalogueItem& item) {
        // The picker closes with the first choice; the line is added under it.
        if (*picker)
            OverlayLayer::closeContaining(*picker);
        if (!self.gone())
            self->addItem(item);
    });
    Navigator::instance().showDialog(*picker);
}

// The create button is disabled while loading, but this check also covers other callers: without
// it a second call during a request would ask for a second tab.
void NewTabDialog::create()
{
    if (TabsController::instance().isLoading())
        return;
    spawn(createTask());
}

// Runs on after the dialog may have been closed. Everything needed from the members is read before
// the co_await; after it, the dialog is used only once the guard says it still exists.
QCoro::Task<void> NewTabDialog::createTask()
{
    LifetimeGuard self {this};
    // The controller can also go away during the wait, in which case this turns null.
    QPointer<TabsController> orders(&TabsController::instance());
    // Locals, not temporaries in the awaited call: GCC 12 loses such temporaries across the suspension.
    std::optional<std::vector<Json>> lines;
    // With no lines the argument stays empty instead of carrying an empty list. The note works the
    // same way: one of blanks only is trimmed to nothing and counts as not given.
    if (!m_lines.empty())
        lines = requestLines();
    std::optional<QString> note;
    if (const QString typed = m_note->toPlainText().trimmed(); !typed.isEmpty())
        note = typed;
    const std::optional<Json> created
        = co_await orders->createTab(m_customerId, std::move(note), m_professionalId, std::move(lines));
    // A failure keeps the dialog as entered, under the controller's "Erro".
    if (!created || !orders)
        co_return;
    // Only the closing depends on the dialog. If the user has already dismissed it, the tab was
    // still created, so the list below is brought up all the same.
    if (!self.gone())
        self->closeCard();
    co_await orders->showOpenTabsOfToday();
}

// The text follows the name and the highlight follows the id, each tested separately. Setting both
// members before calling this, as the setters do, keeps the two in agreement.
void NewTabDialog::refreshChoices()
{
    m_customerText->setText(m_customerName.isEmpty() ? QStringLiteral("Selecionar cliente") : m_customerName);
    newTabStyleChoice(m_customerBox, m_customerText, m_customerId.has_value());
    m_professionalText->setText(
        m_professionalName.isEmpty() ? QStringLiteral("Selecionar profissional") : m_professionalName);
    newTabStyleChoice(m_professionalBox, m_professionalText, m_professionalId.has_value());
    TabForm::showAvatar(m_professionalAvatarLabel, m_professionalAvatar, 26);
}

// The check icon is taken off while the spinner shows, as both sit at the left of the button. Only
// the create button is locked; the fields stay editable, but changes made after the request was
// sent are not part of it.
void NewTabDialog::refreshLoading(bool loading)
{
    m_createButton->setEnabled(!loading);
    m_createButton->setText(loading ? QStringLiteral("Salvando...") : QStringLiteral("Criar Comanda"));
    m_createButton->setIcon(loading ? QIcon() : AppIcons::icon(AppIcons::Icon::Check, Qt::white, 18));
    m_spinner->setVisible(loading);
}

// Makes all cards anew instead of patching the layout, because each card's handlers hold its
// index. With three lines, removing index 1 moves the last from 2 to 1, and its old handlers would
// then point past the end. Typed prices survive because they are kept in unitText.
void NewTabDialog::rebuildLines()
{
    TabFormRows::clear(m_linesLayout);
    // Drops the pointers to the cleared cards and gives each line an empty slot, which lineCard
    // then fills; the vector must have its full size before the loop starts.
    m_lineWidgets.assign(m_lines.size(), LineWidgets());
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_linesLayout->addWidget(lineCard(i));
    m_itemsCaption->setText(QStringLiteral("Itens (%1)").arg(m_lines.size()));
    refreshTotals();
    // The scroll area's wish follows its content, which just changed.
    if (auto* scroll = findChild<FittedScrollArea*>(QStringLiteral("newTabScroll")))
        scroll->updateGeometry();
    updateGeometry();
}

// The two references stay valid because neither vector changes size while a card is built. The
// handlers run later, after lines may have been added or removed, so they capture the index and
// look the line up again.
QWidget* NewTabDialog::lineCard(size_t index)
{
    Line& line = m_lines[index];
    LineWidgets& parts = m_lineWidgets[index];
    const TabFormRows::Card made = TabFormRows::card({.cardName = QStringLiteral("tabLineCard"),
                                                         .nameLabelName = QStringLiteral("lineNameLabel"),
                                                         .removeName = QStringLiteral("lineRemoveButton"),
                                                         .radius = Theme::Radius::field,
                                                         .nameWidth = newTabWidth - 120},
        line.name);
    QFrame* card = made.frame;
    // The rebuild comes last, since it clears the very card whose button was clicked.
    connect(made.remove, &QToolButton::clicked, this, [this, index] {
        if (index < m_lines.size()) {
            m_lines.erase(m_lines.begin() + qsizetype(index));
            rebuildLines();
        }
    });

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    // The text is given before the signal is connected, so filling the field does not count as an
    // edit.
    parts.unit = new QLineEdit(line.unitText, card);
    parts.unit->setObjectName(QStringLiteral("lineUnitEdit"));
    parts.unit->setFixedWidth(110);
    parts.unit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Updates labels in place rather than rebuilding, which would replace the field under the
    // cursor at each keystroke. With a quantity of 3 and a unit price of 12.5, the line becomes
    // 37.5 and the total is then added up again.
    connect(parts.unit, &QLineEdit::textChanged, this, [this, index](const QString& text) {
        if (index >= m_lines.size())
            return;
        Line& changed = m_lines[index];
        // The raw text is kept beside the price so that a later rebuild shows half-typed input as
        // it was, not a reformatted number.
        changed.unitText = text;
        changed.unitPrice = readUnitPrice(text);
        changed.price = Cents::lineGross(changed.quantity, changed.unitPrice).reais();
        refreshLine(index);
        refreshTotals();
    });
    bottom->addLayout(TabFormRows::labelled(QStringLiteral("Unitário"), parts.unit, card));
    bottom->addSpacing(8);

    // One icon carries both looks: Qt picks the grey pixmap when the button is disabled, so
    // newTabStyleStep need not swap icons.
    QIcon minusIcon;
    minusIcon.addPixmap(newTabMinus(Qt::white), QIcon::Normal);
    minusIcon.addPixmap(newTabMinus(Theme::coolGrey400), QIcon::Disabled);
    parts.minus = stepButton(
        line.quantity > 1, minusIcon, [this, index] { setStep(index, -1); }, card);
    parts.minus->setObjectName(QStringLiteral("lineMinusButton"));
    bottom->addWidget(parts.minus, 0, Qt::AlignBottom);
    parts.quantity = TabForm::plain(QString(), card, QStringLiteral("lineQuantityLabel"));
    parts.quantity->setMinimumWidth(28);
    parts.quantity->setAlignment(Qt::AlignCenter);
    parts.quantity->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    bottom->addWidget(parts.quantity, 0, Qt::AlignBottom);
    // There is no upper limit on the quantity, so this button never changes state and no pointer
    // to it is kept.
    QToolButton* plus = stepButton(
        true, AppIcons::icon(AppIcons::Icon::Add, Qt::white, 16), [this, index] { setStep(index, +1); }, card);
    plus->setObjectName(QStringLiteral("linePlusButton"));
    bottom->addWidget(plus, 0, Qt::AlignBottom);
    bottom->addStretch(1);
    parts.total = TabForm::plain(QString(), card, QStringLiteral("lineTotalLabel"));
    parts.total->setStyleSheet(
        QStringLiteral("font-weight: bold; font-size: 15px; color: %1;").arg(Theme::css(Theme::primary)));
    bottom->addWidget(parts.total, 0, Qt::AlignBottom);
    made.rows->addLayout(bottom);

    // What the field holds is the price: an unreadable text counts as 0 from the first drawing on.
    line.unitPrice = readUnitPrice(line.unitText);
    line.price = Cents::lineGross(line.quantity, line.unitPrice).reais();
    // Fills the labels created empty above, so it has to follow the assignments to parts. The
    // overall total is left to rebuildLines, which computes it once after the last card.
    refreshLine(index);
    return card;
}

// The quantity never drops below 1 here: at 1, a step of -1 would give 0 and is ignored. Taking a
// line away is the remove button's job.
void NewTabDialog::setStep(size_t index, qint64 step)
{
    if (index >= m_lines.size())
        return;
    Line& line = m_lines[index];
    if (line.quantity + step < 1)
        return;
    line.quantity += step;
    // Computed afresh from the unit price rather than by adding or subtracting one unit, so
    // rounding cannot build up over many clicks.
    line.price = Cents::lineGross(line.quantity, line.unitPrice).reais();
    refreshLine(index);
    refreshTotals();
}

// The index must be valid, as it is not checked here. A null quantity label means that the line
// has no finished card yet; once lineCard has run, the three widgets used below are all set.
void NewTabDialog::refreshLine(size_t index)
{
    const Line& line = m_lines[index];
    const LineWidgets& parts = m_lineWidgets[index];
    if (!parts.quantity)
        return;
    parts.quantity->setText(QString::number(line.quantity));
    newTabStyleStep(parts.minus, line.quantity > 1);
    parts.total->setText(Format::money(line.price));
}

// Each line is turned into Cents before adding, so the sum does not gather the small errors of
// adding doubles, as 0.1 + 0.2 does. It starts from the line prices shown on the cards: 37.50 and
// 7.50 give 45.00.
void NewTabDialog::refreshTotals()
{
    Cents total;
    for (const Line& line : m_lines)
        total += Cents::fromReais(line.price);
    // Without lines the box is hidden rather than showing a zero total.
    m_totalBox->setVisible(!m_lines.empty());
    m_totalValue->setText(total.money());
}

/*
 * Turns typed text into a customer search and hands the chosen id and name to the opener's
 * callback. Each text change goes through search, which takes a new ticket from m_load and either
 * starts searchTask or empties the list; a current reply refills m_results and rebuilds the cards.
 * shownBody derives the visible page from m_load, m_query, m_searched and m_results, so showBody
 * has to run after they change. Clicks reach report directly or by way of the form that editTask
 * opens. After a suspension the coroutines touch the picker only through their LifetimeGuard.
 */
#include "app/widgets/pickers/customer_picker.h"

#include "app/widgets/dialog_icons.h"
#include "app/widgets/elided_label.h"
#include "app/widgets/pickers/person_card_delegate.h"
#include "app/widgets/shimmer_placeholder.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/ui/navigator.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// An icon over centred lines, for the prompt and the empty answer.
QWidget* clientPickerNotice(DialogIcons::Icon icon, const QStringList& lines, QWidget* parent, QLabel** last = nullptr)
{
    // The stretches added before and after the content keep it vertically centred at whatever
    // height the page gets.
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    auto* picture = new QLabel(page);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(DialogIcons::pixmap(icon, Theme::grey400, 64));
    layout->addWidget(picture);
    for (int i = 0; i < lines.size(); ++i) {
        QLabel* line = TextStyle::label(lines[i],
            {.css = i == 0
                    ? QStringLiteral("color: %1; font-size: 16px; font-weight: 600;").arg(Theme::css(Theme::grey700))
                    : QStringLiteral("color: %1; font-size: 14px;").arg(Theme::css(Theme::grey500))},
            page);
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        layout->addWidget(line);
        // Overwritten on each pass, so the caller ends up with the label of the final line. The
        // no-result page passes an empty second line just to obtain that label and fill in the
        // query later.
        if (last)
            *last = line;
    }
    layout->addStretch(1);
    return page;
}

QPushButton* clientPickerFooterButton(
    const QString& text, const QString& name, const QColor& colour, bool filled, const QIcon& icon, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    if (!icon.isNull())
        button->setIcon(icon);
    button->setStyleSheet(filled ? Theme::filledButton(
                              QStringLiteral("QPushButton"), colour, Theme::Radius::medium, QStringLiteral("9px 18px"))
                                 : Theme::outlinedButton(QStringLiteral("QPushButton"), colour, Theme::Radius::medium,
                                     QStringLiteral("8px 18px")));
    return button;
}

// A card that reports a click anywhere outside its own buttons.
class ClientPickerCard : public QFrame {
public:
    ClientPickerCard(std::function<void()> onClick, QWidget* parent)
        : QFrame(parent)
        , m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The widget that took the press also gets the release, even when the pointer has left it.
        // The rect test therefore lets the user cancel a click by dragging off the card before
        // letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

// True for an absent value, an empty one and one of spaces only, so a phone stored as "  " counts
// as missing.
bool blankText(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }
} // namespace

CustomerPicker::CustomerPicker(OnSelected onSelected, bool requireCpf, QWidget* parent)
    : BrandCard(
        DialogIcons::icon(DialogIcons::Icon::PersonSearch, Qt::white, 26), QStringLiteral("Buscar Cliente"), parent)
    , m_onSelected(std::move(onSelected))
    , m_requireCpf(requireCpf)
    , m_search(new QLineEdit(this))
    , m_pages(new QStackedWidget(this))
    , m_loadingPage(new ShimmerPlaceholder(ShimmerPlaceholder::Shape::Rows, 5, m_pages))
    , m_promptPage(clientPickerNotice(DialogIcons::Icon::Search,
          {QStringLiteral("Digite pelo menos 3 caracteres"), QStringLiteral("para buscar um cliente")}, m_pages))
    , m_noResultPage(clientPickerNotice(DialogIcons::Icon::PersonOff,
          {QStringLiteral("Nenhum cliente encontrado"), QString()}, m_pages, &m_noResultQuery))
    , m_listPage(new QScrollArea(m_pages))
    , m_listLayout(nullptr)
{
    setObjectName(QStringLiteral("modalSalesType"));
    m_promptPage->setObjectName(QStringLiteral("clientPromptPage"));
    m_noResultPage->setObjectName(QStringLiteral("clientNoResultPage"));
    // Already set at this point: building m_noResultPage in the initializer list wrote the label
    // through its address. Giving m_noResultQuery an initializer of its own would overwrite that
    // pointer, as it is declared after the page.
    m_noResultQuery->setObjectName(QStringLiteral("clientNoResultQueryLabel"));
    m_loadingPage->setObjectName(QStringLiteral("clientLoadingPage"));

    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(20, 16, 20, 12);
    m_search->setObjectName(QStringLiteral("clientSearchEdit"));
    m_search->setPlaceholderText(QStringLiteral("Nome, CPF, telefone ou e-mail (mín. 3 caracteres)..."));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(DialogIcons::icon(DialogIcons::Icon::Search, Theme::disabled, 20), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(
        Theme::rule(QStringLiteral("QLineEdit"),
            {.border = Theme::fieldBorder, .radius = Theme::Radius::field, .padding = QStringLiteral("9px 8px")})
        + QStringLiteral("QLineEdit:focus { border: 2px solid %1; padding: 8px 7px; }")
              .arg(Theme::css(Theme::primary)));
    searchRow->addWidget(m_search);
    body()->addLayout(searchRow);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::divider)));
    body()->addWidget(divider);

    auto* listContent = new QWidget(m_listPage);
    listContent->setObjectName(QStringLiteral("clientListContent"));
    m_listLayout = new QVBoxLayout(listContent);
    m_listLayout->setContentsMargins(20, 12, 20, 12);
    m_listLayout->setSpacing(10);
    // This stretch stays the last item of the layout and pushes a short list to the top.
    // rebuildList relies on it being there.
    m_listLayout->addStretch(1);
    m_listPage->setObjectName(QStringLiteral("clientListPage"));
    m_listPage->setWidget(listContent);
    m_listPage->setWidgetResizable(true);
    m_listPage->setFrameShape(QFrame::NoFrame);
    // Long names and e-mails are elided inside their cards, so the cards always fit the list's width.
    m_listPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listPage->setStyleSheet(
        Theme::rule(QStringLiteral("QScrollArea, #clientListContent"), {.background = Qt::white}));
    // The cast gives the braced list a single element type; without it the QScrollArea pointer
    // stops the type from being deduced.
    for (QWidget* page : {m_promptPage, m_loadingPage, m_noResultPage, static_cast<QWidget*>(m_listPage)})
        m_pages->addWidget(page);
    body()->addWidget(m_pages, 1);

    auto* footerDivider = new QFrame(this);
    footerDivider->setFrameShape(QFrame::HLine);
    footerDivider->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::divider)));
    body()->addWidget(footerDivider);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 16);
    footer->setSpacing(10);
    auto* close = clientPickerFooterButton(
        QStringLiteral("Fechar"), QStringLiteral("clientCloseButton"), Theme::primary, false, QIcon(), this);
    auto* remove = clientPickerFooterButton(QStringLiteral("Remover Cliente"), QStringLiteral("clientRemoveButton"),
        Theme::error, false, DialogIcons::icon(DialogIcons::Icon::PersonRemove, Theme::error, 18), this);
    auto* create = clientPickerFooterButton(QStringLiteral("Novo Cliente"), QStringLiteral("clientNewButton"),
        Theme::green800, true, DialogIcons::icon(DialogIcons::Icon::PersonAdd, Qt::white, 18), this);
    footer->addWidget(close);
    footer->addStretch(1);
    footer->addWidget(remove);
    footer->addWidget(create);
    body()->addLayout(footer);

    // Focus given to the picker lands in the search field, so the operator can type at once.
    setFocusProxy(m_search);
    // textChanged also fires for the clear button and for text set by the program, so those
    // restart or reset the search just as typing does.
    connect(m_search, &QLineEdit::textChanged, this, &CustomerPicker::search);
    // Closing this way skips report, so the callback is not called and the caller's current
    // customer is left alone.
    connect(close, &QPushButton::clicked, this, [this] { closeCard(); });
    connect(remove, &QPushButton::clicked, this, &CustomerPicker::removeCustomer);
    connect(create, &QPushButton::clicked, this, &CustomerPicker::createCustomer);
    setSizeLimits(maxWidth, heightFraction);
    // The query is still empty here, so this selects the prompt page.
    showBody();
}

OverlayLayer* CustomerPicker::show(OnSelected onSelected, bool requireCpf)
{
    // A failed search reports itself above the picker; the list stays.
    return Navigator::instance().showDialog(
        new CustomerPicker(std::move(onSelected), requireCpf), DialogOptions::underErrors());
}

CustomerPicker::Body CustomerPicker::shownBody() const
{
    // The order of these tests matters. Loading comes first because a search in progress hides
    // whatever the previous one left behind, and the length test precedes the result tests because
    // a short query has no answer to show.
    if (m_load.phase() == LoadState::Phase::Loading)
        return Body::Loading;
    // Counts the raw text, spaces included: "ab" stays on the prompt, while "ab " has three
    // characters and is searched.
    if (m_query.size() < minimumQuery)
        return Body::Prompt;
    // An empty m_results alone does not mean that nobody matched; m_searched tells an answer with
    // no customers from a search that has not delivered one.
    if (m_searched && m_results.empty())
        return Body::NoResult;
    return Body::List;
}

void CustomerPicker::showBody()
{
    // Only switches pages and fills in the query label; the cards themselves are made by
    // rebuildList, which has to run first when the results have changed.
    switch (shownBody()) {
    case Body::Loading:
        m_pages->setCurrentWidget(m_loadingPage);
        break;
    case Body::Prompt:
        m_pages->setCurrentWidget(m_promptPage);
        break;
    case Body::NoResult:
        m_noResultQuery->setText(QStringLiteral("para \"") + m_query + QLatin1Char('"'));
        m_pages->setCurrentWidget(m_noResultPage);
        break;
    case Body::List:
        m_pages->setCurrentWidget(m_listPage);
        break;
    }
}

void CustomerPicker::search(const QString& text)
{
    // Stored before showBody runs, since both the page choice and the no-result label read it.
    m_query = text;
    // Taken even when the text is too short to search: the new ticket is what makes the reply to
    // an earlier, longer text out of date. Going from "ana" to "an" thus cannot bring the cards
    // for "ana" back.
    const LoadState::Ticket ticket = m_load.begin();
    if (text.size() >= minimumQuery) {
        showBody();
        spawn(searchTask(text, ticket));
        return;
    }
    // A reply still on its way answers an older text and will be dropped.
    m_load.show(ticket);
    // Results and m_searched are reset together, so a later search that fails does not leave cards
    // from before the field was shortened.
    m_results.clear();
    m_searched = false;
    rebuildList();
    showBody();
}

QCoro::Task<void> CustomerPicker::searchTask(QString text, LoadState::Ticket ticket)
{
    // Made before the first suspension, because the picker can be destroyed while the request is
    // on its way. The text is a by-value parameter for the same reason: the signal's reference
    // does not outlive the slot.
    LifetimeGuard self {this};
    std::optional<std::vector<Customer>> customers;
    try {
        // A reply to an older text is dropped (its failure only logged).
        customers = co_await LoadState::answer(
            ticket, ApiService::getCustomers(text, ticket.supersession()), "Busca de clientes");
    } catch (...) {
        // A closed picker has nobody to tell.
        if (self.gone()) {
            Log::caught("Busca de clientes");
            co_return;
        }
        // Brings the page back in line with the load state before the exception leaves the task;
        // m_results still holds the earlier answer.
        self->showBody();
        throw;
    }
    // An empty optional means that the ticket was superseded. Nothing is touched then, as the
    // newer text already governs the page.
    if (self.gone() || !customers)
        co_return;
    // The results, the flag and the load phase are all updated before showBody, which would
    // otherwise pick a page from a mix of old and new state.
    self->m_results = std::move(*customers);
    self->m_searched = true;
    self->m_load.show(ticket);
    self->rebuildList();
    self->showBody();
}

void CustomerPicker::rebuildList()
{
    // Stops at one item to spare the trailing stretch. Widgets are hidden at once because
    // deleteLater destroys them only when control is back in the event loop; the layout item is
    // not a QObject and is deleted directly.
    while (m_listLayout->count() > 1) {
        QLayoutItem* item = m_listLayout->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Inserting at the row's own index keeps the cards in result order ahead of the stretch: three
    // customers take positions 0 to 2 and the stretch moves to 3.
    for (int row = 0; row < int(m_results.size()); ++row)
        m_listLayout->insertWidget(row, customerCard(row));
}

QWidget* CustomerPicker::customerCard(int row)
{
    const Customer& customer = m_results[size_t(row)];
    // The lambda keeps an index, not a customer. It stays right because every change of m_results
    // is followed by rebuildList, which replaces the cards.
    auto* card = new ClientPickerCard([this, row] { choose(row); }, m_listLayout->parentWidget());
    card->setObjectName(QStringLiteral("clientCard"));
    card->setStyleSheet(
        Theme::card(QStringLiteral("#clientCard"), Theme::cardSurface, Theme::cardBorder, Theme::Radius::card)
        + Theme::rule(QStringLiteral("#clientCard:hover"),
            {.background = Theme::cardHover,
                .more = QStringLiteral("border-color: %1;").arg(Theme::css(Theme::primary))}));
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(12);
    const QString name = customer.name.value_or(QString());
    auto* initial = new QLabel(PersonCardDelegate::initialOf(name), card);
    initial->setObjectName(QStringLiteral("clientInitialLabel"));
    // Keeps QLabel from guessing the format, so a name starting with a markup character is shown
    // literally.
    initial->setTextFormat(Qt::PlainText);
    // A fixed 44 px square with the 22 px radius set below makes a circle.
    initial->setFixedSize(44, 44);
    initial->setAlignment(Qt::AlignCenter);
    initial->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px; color: %2; font-weight: bold;"
                                          " font-size: 18px;")
                               .arg(Theme::css(Theme::avatarFill))
                               .arg(Theme::primary.name()));
    layout->addWidget(initial, 0, Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    auto* nameLabel = new ElidedLabel(name, card);
    TextStyle::apply(nameLabel,
        {.css = QStringLiteral("font-weight: bold; font-size: 15px; color: %1;").arg(Theme::css(Theme::grey900))});
    nameLabel->setObjectName(QStringLiteral("clientNameLabel"));
    lines->addWidget(nameLabel);
    const std::pair<DialogIcons::Icon, std::optional<QString>> details[] = {
        {DialogIcons::Icon::Badge, customer.federalTaxId},
        {DialogIcons::Icon::Phone, customer.phone},
        {DialogIcons::Icon::Mail, customer.email},
    };
    for (const auto& [icon, value] : details) {
        // A missing detail adds no row, so cards differ in height with what is known about the
        // customer.
        if (!value || value->isEmpty())
            continue;
        auto* detail = new QHBoxLayout;
        detail->setSpacing(6);
        auto* picture = new QLabel(card);
        picture->setPixmap(DialogIcons::pixmap(icon, Theme::grey600, 14));
        detail->addWidget(picture);
        auto* text = new ElidedLabel(*value, card);
        TextStyle::apply(text, {.css = QStringLiteral("color: %1; font-size: 13px;").arg(Theme::css(Theme::grey700))});
        text->setObjectName(QStringLiteral("clientDetailLabel"));
        detail->addWidget(text, 1);
        lines->addLayout(detail);
    }
    layout->addLayout(lines, 1);

    auto* edit = new QPushButton(QStringLiteral("Editar"), card);
    edit->setObjectName(QStringLiteral("clientEditButton"));
    edit->setCursor(Qt::PointingHandCursor);
    edit->setStyleSheet(Theme::outlinedButton(
        QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::medium, QStringLiteral("6px 14px")));
    // Written with this-> because the local button named edit hides the method of the same name.
    connect(edit, &QPushButton::clicked, this, [this, row] { this->edit(row); });
    layout->addWidget(edit, 0, Qt::AlignVCenter);
    return card;
}

void CustomerPicker::choose(int row)
{
    // Ignores clicks once a choice is reported or while a form is open. The range test covers
    // callers other than the cards, since the method is public.
    if (m_reported || m_formOpen || row < 0 || row >= int(m_results.size()))
        return;
    const Customer customer = m_results[size_t(row)];
    // Both values are demanded whatever m_requireCpf says; that flag is only passed on to the
    // form.
    if (blankText(customer.federalTaxId) || blankText(customer.phone)) {
        // Completed in the form first; only a saved form chooses the customer.
        spawn(editTask(customer));
        return;
    }
    report(customer.id, customer.name.value_or(QString()));
}

void CustomerPicker::edit(int row)
{
    if (m_reported || m_formOpen || row < 0 || row >= int(m_results.size()))
        return;
    // Saving the form also chooses the customer and closes the picker, because editTask ends in
    // reportSaved. Closing it unsaved returns to the list.
    spawn(editTask(m_results[size_t(row)]));
}

void CustomerPicker::createCustomer()
{
    if (m_reported || m_formOpen)
        return;
    // No customer tells the form to start a new one; once saved, it is reported like an edited
    // one.
    spawn(editTask(std::nullopt));
}

CustomerPicker::FormOpener& CustomerPicker::formOpener()
{
    // Shared by every picker and built on first use, so an opener can be installed before any
    // picker exists.
    static FormOpener installed;
    return installed;
}

void CustomerPicker::setFormOpener(FormOpener opener) { formOpener() = std::move(opener); }

QCoro::Task<void> CustomerPicker::editTask(std::optional<Customer> customer)
{
    LifetimeGuard self {this};
    // Set before the task first suspends. QCoro tasks start running when called, so the flag is
    // already up when the click handler returns and a second click opens no second form.
    m_formOpen = true;
    std::optional<Json> saved;
    // With no opener installed, saved stays empty and the task ends without reporting anything.
    if (const FormOpener& open = formOpener())
        saved = co_await open(std::move(customer), m_requireCpf);
    if (self.gone())
        co_return;
    // Cleared before reporting, so a form closed without saving leaves the cards usable again.
    self->m_formOpen = false;
    self->reportSaved(saved);
}

bool CustomerPicker::reportSaved(const std::optional<Json>& saved)
{
    if (!saved || !saved->is_object())
        return false;
    const auto id = saved->find("id");
    const auto name = saved->find("name");
    // The map's fields are read defensively: a missing id is passed on as no id, and a missing or
    // non-text name as an empty string.
    report(id != saved->end() ? json::int64Of(*id) : std::nullopt,
        name != saved->end() && name->is_string() ? json::toQString(name->get<std::string>()) : QString());
    return true;
}

void CustomerPicker::removeCustomer()
{
    if (m_reported)
        return;
    report(std::nullopt, QStringLiteral("VENDA BALCÃO"));
}

void CustomerPicker::report(std::optional<qint64> id, const QString& name)
{
    // Raised before the callback, so a choose, edit, createCustomer or removeCustomer called from
    // inside it does nothing.
    m_reported = true;
    if (m_onSelected)
        m_onSelected(id, name);
    closeCard();
}

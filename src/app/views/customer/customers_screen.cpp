#include "app/views/customer/customers_screen.h"

#include "app/views/customer/customer_card_delegate.h"
#include "app/views/customer/customer_details.h"
#include "app/views/customer/customer_form.h"
#include "app/views/customer/customer_list_model.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QWidget* customerMessageState(DialogIcons::Icon icon, const QString& title, const QString& text, const QString& name)
{
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    layout->addStretch(1);
    auto* mark = new QLabel(box);
    mark->setPixmap(DialogIcons::pixmap(icon, Theme::coolGrey400, 64));
    mark->setAlignment(Qt::AlignCenter);
    layout->addWidget(mark);
    auto* heading = new QLabel(title, box);
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    font.setPixelSize(18);
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    auto* line = new QLabel(text, box);
    line->setTextFormat(Qt::PlainText);
    line->setAlignment(Qt::AlignCenter);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(CustomerCardDelegate::grey.name()));
    layout->addWidget(line);
    layout->addStretch(1);
    return box;
}

} // namespace

CustomersScreen::CustomersScreen(QWidget* parent)
    : QWidget(parent)
    , m_search(new QLineEdit(this))
    , m_states(new QStackedWidget(this))
    , m_list(new QListView)
    , m_model(new CustomerListModel(this))
{
    setObjectName(QStringLiteral("section_CustomerShow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Clientes"), this);
    title->setObjectName(QStringLiteral("customersTitleLabel"));
    QFont font = title->font();
    font.setPixelSize(28);
    font.setBold(true);
    title->setFont(font);
    header->addWidget(title);
    header->addStretch(1);
    m_search->setObjectName(QStringLiteral("customerSearchLineEdit"));
    m_search->setPlaceholderText(QStringLiteral("Nome, CPF, telefone ou e-mail (mín. 3 caracteres)..."));
    m_search->setFixedSize(420, 42);
    m_search->addAction(DialogIcons::icon(DialogIcons::Icon::Search, Theme::disabled, 20), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(
        Theme::field(QStringLiteral("QLineEdit"), Theme::coolGrey300, Theme::Radius::field, QStringLiteral("0 8px"))
        + QStringLiteral(" QLineEdit:focus { border: 2px solid %1; }").arg(Theme::css(Theme::primary)));
    header->addWidget(m_search);
    header->addSpacing(12);
    auto* add = new QPushButton(QStringLiteral("Novo Cliente"), this);
    add->setObjectName(QStringLiteral("newCustomerButton"));
    add->setIcon(AppIcons::icon(AppIcons::Icon::Add, Qt::white, 18));
    add->setFixedHeight(42);
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(Theme::filledButton(
        QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::field, QStringLiteral("0 18px")));
    header->addWidget(add);
    layout->addLayout(header);

    m_states->addWidget(customerMessageState(DialogIcons::Icon::Search, QStringLiteral("Busque por um cliente"),
        QStringLiteral("Digite o nome, CPF, telefone ou e-mail para pesquisar"), QStringLiteral("customerPrompt")));
    auto* spinnerBox = new QWidget;
    spinnerBox->setObjectName(QStringLiteral("customerLoading"));
    auto* spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(new BusySpinner(Theme::primary, 36, spinnerBox), 0, Qt::AlignCenter);
    m_states->addWidget(spinnerBox);
    m_list->setObjectName(QStringLiteral("customerList"));
    m_list->setModel(m_model);
    auto* cards = new CustomerCardDelegate(m_list);
    m_list->setItemDelegate(cards);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    // The page shows through between the cards. Not through a style sheet: one on the list would route every
    // paint of the cards through the style-sheet style.
    m_list->viewport()->setAutoFillBackground(false);
    m_states->addWidget(m_list);
    m_states->addWidget(
        customerMessageState(DialogIcons::Icon::PersonSearch, QStringLiteral("Nenhum cliente encontrado"),
            QStringLiteral("Tente ajustar os termos da busca"), QStringLiteral("customerNoResult")));
    layout->addWidget(m_states, 1);

    connect(m_search, &QLineEdit::textChanged, this, &CustomersScreen::search);
    connect(add, &QPushButton::clicked, this, &CustomersScreen::openNew);
    connect(cards, &CustomerCardDelegate::editClicked, this, &CustomersScreen::edit);
    connect(cards, &CustomerCardDelegate::viewClicked, this, &CustomersScreen::view);
    // A failed search takes the spinner away too.
    connect(&m_load, &LoadState::phaseChanged, this, &CustomersScreen::refresh);
    refresh();
}

CustomersScreen::State CustomersScreen::state() const
{
    if (m_query.size() < 3)
        return State::Prompt;
    if (m_load.phase() == LoadState::Phase::Loading)
        return State::Loading;
    if (!m_searched || m_model->rowCount() > 0)
        return State::List;
    return State::NoResult;
}

void CustomersScreen::refresh() { m_states->setCurrentIndex(int(state())); }

void CustomersScreen::search(const QString& text)
{
    m_query = text;
    const LoadState::Ticket ticket = m_load.begin();
    if (text.size() < 3) {
        m_model->setCustomers({});
        m_searched = false;
        m_load.show(ticket);
        refresh();
        return;
    }
    refresh();
    // Not caught: a failed search reaches the global error dialog; the list stays and the spinner goes.
    spawn(load(text, ticket));
}

QCoro::Task<void> CustomersScreen::load(QString query, LoadState::Ticket ticket)
{
    std::optional<std::vector<Customer>> found = co_await LoadState::answer(
        ticket, ApiService::getCustomers(query, ticket.supersession()), "Busca de clientes já trocada");
    if (!found)
        co_return;
    m_model->setCustomers(std::move(*found));
    m_searched = true;
    m_load.show(ticket);
    refresh();
}

void CustomersScreen::openNew()
{
    spawn([](LifetimeGuard<CustomersScreen> page) -> QCoro::Task<void> {
        co_await CustomerForm::open(std::nullopt, true);
        if (!page.gone() && page->m_query.size() >= 3)
            page->search(page->m_query);
    }(LifetimeGuard<CustomersScreen>(this)));
}

void CustomersScreen::edit(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        CustomerForm::showDialog(m_model->customers()[size_t(row)], true);
}

void CustomersScreen::view(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (const std::optional<qint64> id = m_model->customers()[size_t(row)].id)
        CustomerDetails::show(*id);
}

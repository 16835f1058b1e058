#include "app/views/customer/customers_screen.h"

#include "app/views/customer/customer_details.h"
#include "app/views/customer/customer_form.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
#include "platform/async.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int customerCardHeight = 76;
constexpr int customerCardGap = 8;
const QColor customerCardBorder = QColor(0xE5, 0xE7, 0xEB);
const QColor customerGrey = QColor(0x6B, 0x72, 0x80);

QWidget* customerMessageState(DialogIcons::Icon icon, const QString& title, const QString& text, const QString& name)
{
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    layout->addStretch(1);
    auto* mark = new QLabel(box);
    mark->setPixmap(DialogIcons::pixmap(icon, QColor(0x9C, 0xA3, 0xAF), 64));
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
    line->setStyleSheet(QStringLiteral("color: %1;").arg(customerGrey.name()));
    layout->addWidget(line);
    layout->addStretch(1);
    return box;
}

bool customerHas(const std::optional<QString>& value) { return value && !value->isEmpty(); }

} // namespace

void CustomerListModel::setCustomers(std::vector<Customer> customers)
{
    beginResetModel();
    m_customers = std::move(customers);
    endResetModel();
}

int CustomerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_customers.size());
}

QVariant CustomerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_customers.size()))
        return {};
    if (role == Qt::DisplayRole)
        return m_customers[size_t(index.row())].name.value_or(QString());
    return {};
}

QString CustomerCardDelegate::initial(const std::optional<QString>& name)
{
    if (!name || name->isEmpty())
        return QStringLiteral("?");
    return name->left(1).toUpper();
}

QRect CustomerCardDelegate::cardRect(const QRect& item)
{
    return QRect(item.left(), item.top(), item.width(), customerCardHeight);
}

QRect CustomerCardDelegate::viewRect(const QRect& item)
{
    const QRect card = cardRect(item);
    return QRect(card.right() - 16 - 80, card.center().y() - 17, 80, 34);
}

QRect CustomerCardDelegate::editRect(const QRect& item)
{
    const QRect view = viewRect(item);
    return QRect(view.left() - 8 - 96, view.top(), 96, view.height());
}

void CustomerCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const CustomerListModel*>(index.model());
    if (!model || index.row() >= int(model->customers().size()))
        return;
    const Customer& customer = model->customers()[size_t(index.row())];
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect(option.rect).adjusted(1, 1, -1, -1);
    painter->setPen(customerCardBorder);
    painter->setBrush(option.state & QStyle::State_MouseOver ? QColor(0xF9, 0xFA, 0xFB) : QColor(Qt::white));
    painter->drawRoundedRect(card, 12, 12);

    const QRect circle(card.left() + 16, card.center().y() - 22, 44, 44);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0x00, 0x37, 0x4B, 30));
    painter->drawEllipse(circle);
    QFont font = option.font;
    font.setPixelSize(18);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Theme::primary);
    painter->drawText(circle, Qt::AlignCenter, initial(customer.name));

    const int left = circle.right() + 16;
    const int right = editRect(option.rect).left() - 16;
    font.setPixelSize(15);
    painter->setFont(font);
    painter->setPen(QColor(0x11, 0x18, 0x27));
    const QRect nameRect(left, card.top() + 14, right - left, 22);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        painter->fontMetrics().elidedText(customer.name.value_or(QString()), Qt::ElideRight, nameRect.width()));

    font.setBold(false);
    font.setPixelSize(12);
    painter->setFont(font);
    int x = left;
    const int y = nameRect.bottom() + 6;
    const std::pair<const std::optional<QString>*, AppIcons::Icon> items[] = {
        {&customer.federalTaxId, AppIcons::Icon::Description},
        {&customer.phone, AppIcons::Icon::Chat},
        {&customer.email, AppIcons::Icon::Mail},
    };
    for (const auto& [value, icon] : items) {
        if (!customerHas(*value))
            continue;
        const int width = painter->fontMetrics().horizontalAdvance(**value);
        if (x + 18 + width > right)
            break;
        AppIcons::paint(*painter, QRectF(x, y, 14, 14), icon, customerGrey);
        painter->setPen(customerGrey);
        painter->drawText(QRect(x + 18, y - 2, width + 2, 18), Qt::AlignLeft | Qt::AlignVCenter, **value);
        x += 18 + width + 16;
    }

    const QRect edit = editRect(option.rect);
    painter->setPen(QPen(Theme::primary, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(edit).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    AppIcons::paint(
        *painter, QRectF(edit.left() + 12, edit.center().y() - 8, 16, 16), AppIcons::Icon::Pencil, Theme::primary);
    font.setPixelSize(13);
    font.setBold(true);
    painter->setFont(font);
    painter->drawText(edit.adjusted(32, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Editar"));
    const QRect view = viewRect(option.rect);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::primary);
    painter->drawRoundedRect(view, 8, 8);
    AppIcons::paint(*painter, QRectF(view.left() + 12, view.center().y() - 8, 16, 16), AppIcons::Icon::Eye, Qt::white);
    painter->setPen(Qt::white);
    painter->drawText(view.adjusted(34, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ver"));
    painter->restore();
}

QSize CustomerCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(400, customerCardHeight + customerCardGap);
}

bool CustomerCardDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !cardRect(option.rect).contains(mouse->pos()))
            return false;
        if (editRect(option.rect).contains(mouse->pos()))
            Q_EMIT editClicked(index.row());
        else
            Q_EMIT viewClicked(index.row());
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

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
    m_search->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #D1D5DB; border-radius: 10px; padding: 0 8px;"
                                           " background: white; } QLineEdit:focus { border: 2px solid %1; }")
                                .arg(Theme::primary.name()));
    header->addWidget(m_search);
    header->addSpacing(12);
    auto* add = new QPushButton(QStringLiteral("Novo Cliente"), this);
    add->setObjectName(QStringLiteral("newCustomerButton"));
    add->setIcon(AppIcons::icon(AppIcons::Icon::Add, Qt::white, 18));
    add->setFixedHeight(42);
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                      " padding: 0 18px; font-weight: bold; }")
                           .arg(Theme::primary.name()));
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
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_states->addWidget(m_list);
    m_states->addWidget(
        customerMessageState(DialogIcons::Icon::PersonSearch, QStringLiteral("Nenhum cliente encontrado"),
            QStringLiteral("Tente ajustar os termos da busca"), QStringLiteral("customerNoResult")));
    layout->addWidget(m_states, 1);

    connect(m_search, &QLineEdit::textChanged, this, &CustomersScreen::search);
    connect(add, &QPushButton::clicked, this, &CustomersScreen::openNew);
    connect(cards, &CustomerCardDelegate::editClicked, this, &CustomersScreen::edit);
    connect(cards, &CustomerCardDelegate::viewClicked, this, &CustomersScreen::view);
    refresh();
}

CustomersScreen::State CustomersScreen::state() const
{
    if (m_query.size() < 3)
        return State::Prompt;
    if (m_loading)
        return State::Loading;
    if (!m_searched || m_model->rowCount() > 0)
        return State::List;
    return State::NoResult;
}

void CustomersScreen::refresh() { m_states->setCurrentIndex(int(state())); }

void CustomersScreen::search(const QString& text)
{
    m_query = text;
    const quint64 generation = ++m_generation;
    if (text.size() < 3) {
        m_model->setCustomers({});
        m_searched = false;
        m_loading = false;
        refresh();
        return;
    }
    m_loading = true;
    refresh();
    spawn([](QPointer<CustomersScreen> page, QString query, quint64 asked) -> QCoro::Task<void> {
        std::vector<Customer> found;
        try {
            const Json list = co_await ApiService::getCustomers(query);
            for (const Json& item : list)
                found.push_back(Customer::fromJson(item));
        } catch (...) {
            if (page && page->m_generation == asked) {
                page->m_loading = false;
                page->refresh();
            }
            throw;
        }
        // A reply to an older query never replaces the newer one's list.
        if (!page || page->m_generation != asked)
            co_return;
        page->m_model->setCustomers(std::move(found));
        page->m_searched = true;
        page->m_loading = false;
        page->refresh();
    }(QPointer<CustomersScreen>(this), text, generation));
}

void CustomersScreen::openNew()
{
    spawn([](QPointer<CustomersScreen> page) -> QCoro::Task<void> {
        co_await CustomerForm::open(std::nullopt, true);
        if (page && page->m_query.size() >= 3)
            page->search(page->m_query);
    }(QPointer<CustomersScreen>(this)));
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

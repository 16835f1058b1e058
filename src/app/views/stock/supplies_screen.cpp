#include "app/views/stock/supplies_screen.h"

#include "app/controllers/supply_controller.h"
#include "app/views/stock/stock_adjustment_dialog.h"
#include "app/views/stock/stock_list_look.h"
#include "app/widgets/flat_button.h"
#include "app/widgets/labelled_field.h"
#include "platform/async.h"
#include "platform/timings.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int materialsRowHeight = 45;

QString materialQuantityText(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

// Whole numbers only: "2,5", "1.5" and letters are not quantities of a supply.
LabelledField::Validator wholeQuantityCheck(QString emptyMessage, QString notWholeMessage)
{
    return [emptyMessage, notWholeMessage](const QString& text) {
        if (text.isEmpty())
            return emptyMessage;
        bool ok = false;
        text.toLongLong(&ok);
        return ok ? QString() : notWholeMessage;
    };
}

} // namespace

void SuppliesTableModel::setMaterials(std::vector<Supply> materials)
{
    beginResetModel();
    m_materials = std::move(materials);
    endResetModel();
}

int SuppliesTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_materials.size());
}

int SuppliesTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SuppliesTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_materials.size()))
        return {};
    const Supply& material = m_materials[size_t(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case NameColumn:
            return material.name.value_or(QString());
        case AvailableColumn:
            return materialQuantityText(material.available);
        case MinimumColumn:
            return materialQuantityText(material.minimumQuantity);
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant SuppliesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Nome");
    case AvailableColumn:
        return QStringLiteral("Quantidade Disponível");
    case MinimumColumn:
        return QStringLiteral("Quantidade Mínima");
    default:
        return QString();
    }
}

SuppliesTableShimmer::SuppliesTableShimmer(QWidget* parent)
    : QFrame(parent)
    , m_sheen(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("materialsTableShimmer"));
    m_sheen->setStartValue(0.0);
    m_sheen->setEndValue(1.0);
    m_sheen->setDuration(1200);
    m_sheen->setLoopCount(-1);
    connect(m_sheen, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void SuppliesTableShimmer::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    m_sheen->start();
}

void SuppliesTableShimmer::hideEvent(QHideEvent* event)
{
    m_sheen->stop();
    QFrame::hideEvent(event);
}

void SuppliesTableShimmer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    const double at = m_sheen->currentValue().toDouble();
    QLinearGradient sheen((at - 0.3) * width(), 0, (at + 0.3) * width(), 0);
    sheen.setColorAt(0.0, QColor(0xE0, 0xE0, 0xE0)); // grey 300
    sheen.setColorAt(0.5, QColor(0xF5, 0xF5, 0xF5)); // grey 100
    sheen.setColorAt(1.0, QColor(0xE0, 0xE0, 0xE0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    const int bar = (width() - 3 * 16) / 4;
    for (int row = 0; row < 10; ++row) {
        const int y = 8 + row * (18 + 8);
        for (int column = 0; column < 4; ++column)
            p.drawRoundedRect(QRect(column * (bar + 16), y, bar, 18), 4, 4);
    }
}

SuppliesTable::SuppliesTable(std::function<void()> reload, QWidget* parent)
    : QWidget(parent)
    , m_reload(std::move(reload))
    , m_model(new SuppliesTableModel(this))
    , m_table(new QTableView(this))
{
    setObjectName(QStringLiteral("mymaterialsListView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table->setObjectName(QStringLiteral("materialsTable"));
    m_table->setModel(m_model);
    StockUi::styleTable(m_table, materialsRowHeight);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto* adjust = new AdjustButtonDelegate(30, m_table);
    m_table->setItemDelegateForColumn(SuppliesTableModel::AdjustColumn, adjust);
    connect(adjust, &AdjustButtonDelegate::adjustClicked, this, [this](const QModelIndex& index) {
        const auto& materials = m_model->materials();
        if (index.row() < 0 || index.row() >= int(materials.size()) || !materials[size_t(index.row())].id)
            return;
        StockAdjustmentDialog::show(*materials[size_t(index.row())].id, QStringLiteral("Material"), m_reload);
    });
    layout->addWidget(m_table);
}

void SuppliesTable::setMaterials(std::vector<Supply> materials) { m_model->setMaterials(std::move(materials)); }

NewSupplyDialog::NewSupplyDialog(std::function<void()> onMaterialCreated, QWidget* parent)
    : QFrame(parent)
    , m_onMaterialCreated(std::move(onMaterialCreated))
{
    setObjectName(QStringLiteral("newMaterialsDialog"));
    SupplyController::instance();
    auto* card = new DialogCard(QStringLiteral("NOVO INSUMO"), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);

    auto* form = new QWidget;
    auto* fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 8, 0, 8);
    fields->setSpacing(16);
    auto field = [](const QString& label, LabelledField::Validator check) {
        return new LabelledField(
            label, nullptr, Theme::inputBorder, Theme::inputFocusedBorder, Theme::surface, {}, std::move(check));
    };
    m_name = field(QStringLiteral("Nome"),
        [](const QString& text) { return text.isEmpty() ? QStringLiteral("O nome é obrigatório.") : QString(); });
    m_available = field(QStringLiteral("Quantidade disponível no Estoque"),
        wholeQuantityCheck(QStringLiteral("A quantidade disponível é obrigatória."),
            QStringLiteral("A quantidade disponível deve ser um número inteiro.")));
    m_minimum = field(QStringLiteral("Quantidade mínima (Para Alerta)"),
        wholeQuantityCheck(QStringLiteral("A quantidade mínima é obrigatória."),
            QStringLiteral("A quantidade mínima deve ser um número inteiro.")));
    m_name->lineEdit()->setObjectName(QStringLiteral("materialNameLineEdit"));
    m_available->lineEdit()->setObjectName(QStringLiteral("materialAvailableLineEdit"));
    m_minimum->lineEdit()->setObjectName(QStringLiteral("materialMinimumLineEdit"));
    for (LabelledField* field : {m_available, m_minimum})
        field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    for (LabelledField* field : {m_name, m_available, m_minimum})
        fields->addWidget(field);
    auto* scroll = new QScrollArea(card);
    scroll->setObjectName(QStringLiteral("newMaterialsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumSize(card->bodyWidthLimit(), 300);
    card->body()->addWidget(scroll);

    QPushButton* cancel = card->addButton(
        QStringLiteral("CANCELAR"), QStringLiteral("newMaterialsCancelButton"), DialogCard::ButtonRole::Cancel);
    QPushButton* confirm = card->addButton(
        QStringLiteral("CONFIRMAR"), QStringLiteral("newMaterialsConfirmButton"), DialogCard::ButtonRole::Cancel);
    for (QPushButton* button : {cancel, confirm})
        button->setStyleSheet(QStringLiteral("QPushButton { color: #424242; padding: 0 16px; }"));
    connect(cancel, &QPushButton::clicked, this, [] { SupplyController::instance().close(); });
    connect(confirm, &QPushButton::clicked, this, &NewSupplyDialog::confirm);
    setFocusProxy(m_name->lineEdit());
}

void NewSupplyDialog::confirm()
{
    if (m_submitted)
        return;
    bool valid = true;
    for (LabelledField* field : {m_name, m_available, m_minimum})
        valid = field->validate() && valid;
    if (!valid)
        return;
    m_submitted = true;
    SupplyController::instance().submit(
        m_name->text(), m_available->text().toLongLong(), m_minimum->text().toLongLong());
    if (m_onMaterialCreated)
        m_onMaterialCreated();
    OverlayLayer::closeContaining(this);
}

SuppliesScreen::SuppliesScreen(QWidget* parent)
    : QWidget(parent)
    , m_search(nullptr)
    , m_body(new QStackedWidget(this))
    , m_shimmer(new SuppliesTableShimmer(m_body))
    , m_list(nullptr)
{
    setObjectName(QStringLiteral("section_Mymaterials"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto* header = new QHBoxLayout;
    header->addWidget(StockUi::title(QStringLiteral("Insumos"), this));
    header->addStretch(1);
    m_search = StockUi::searchField(QStringLiteral("materialsSearchLineEdit"), this);
    header->addWidget(m_search);
    header->addSpacing(20);
    auto* add = new FlatButton(QStringLiteral("Novo insumo"), [this] { openNewMaterial(); });
    add->setObjectName(QStringLiteral("newMaterialButton"));
    add->setFixedHeight(45);
    add->setMinimumWidth(150);
    header->addWidget(add);
    layout->addLayout(header);

    QPointer<SuppliesScreen> page {this};
    m_list = new SuppliesTable(
        [page] {
            if (page)
                page->refreshTable();
        },
        m_body);
    m_body->addWidget(m_shimmer);
    m_body->addWidget(m_list);
    layout->addWidget(m_body, 1);
    connect(m_search, &QLineEdit::textChanged, this, &SuppliesScreen::filterProducts);
    fetchProducts();
}

void SuppliesScreen::setLoading(bool loading)
{
    m_loading = loading;
    m_body->setCurrentWidget(loading ? static_cast<QWidget*>(m_shimmer) : m_list);
}

void SuppliesScreen::fetchProducts()
{
    setLoading(true);
    QPointer<SuppliesScreen> self {this};
    // Not caught: a failed load reaches the global error dialog and the placeholder stays.
    spawn([](QPointer<SuppliesScreen> page) -> QCoro::Task<void> {
        std::vector<Supply> materials = co_await ApiService::getSupplies();
        if (!page)
            co_return;
        page->m_allMaterials = std::move(materials);
        page->m_list->setMaterials(page->m_allMaterials);
        page->setLoading(false);
    }(self));
}

void SuppliesScreen::filterProducts(const QString& text)
{
    std::vector<Supply> shown;
    shown.reserve(m_allMaterials.size());
    for (const Supply& material : m_allMaterials)
        if (StockUi::nameMatches(material.name, text))
            shown.push_back(material);
    m_list->setMaterials(std::move(shown));
}

void SuppliesScreen::refreshTable()
{
    QTimer::singleShot(timings().suppliesReload, this, &SuppliesScreen::fetchProducts);
}

void SuppliesScreen::openNewMaterial()
{
    QPointer<SuppliesScreen> self {this};
    OverlayLayer* layer = Navigator::instance().showDialog(new NewSupplyDialog([self] {
        if (self)
            self->refreshTable();
    }));
    if (!layer)
        return;
    if (QWidget* content = layer->content())
        if (auto* name = content->findChild<QLineEdit*>(QStringLiteral("materialNameLineEdit")))
            name->setFocus();
    connect(layer, &OverlayLayer::closed, this, &SuppliesScreen::fetchProducts);
}

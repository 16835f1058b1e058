#include "app/views/stock/products_screen.h"

#include "app/views/stock/stock_adjustment_dialog.h"
#include "app/views/stock/stock_list_look.h"
#include "app/widgets/table_pager.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/root_window.h"
#include "services/api_service.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int productsRowHeight = 56;
constexpr int productPhotoSize = 40;
const QColor productPhotoGrey = QColor(0xE0, 0xE0, 0xE0); // grey 300

// The picture scaled to cover the box, its middle kept.
void drawCovering(QPainter& painter, const QRect& box, const QPixmap& picture)
{
    if (picture.isNull())
        return;
    const QSize scaled = picture.size().scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRect source(
        (scaled.width() - box.width()) / 2, (scaled.height() - box.height()) / 2, box.width(), box.height());
    const double ratioX = double(picture.width()) / scaled.width();
    const double ratioY = double(picture.height()) / scaled.height();
    painter.drawPixmap(QRectF(box), picture,
        QRectF(source.x() * ratioX, source.y() * ratioY, source.width() * ratioX, source.height() * ratioY));
}

} // namespace

void ProductTableModel::setProducts(std::vector<Product> products)
{
    beginResetModel();
    m_products = std::move(products);
    endResetModel();
}

void ProductTableModel::loadPhotos(int firstRow, int rowCount)
{
    const int last = qMin(int(m_products.size()), firstRow + rowCount);
    for (int row = qMax(0, firstRow); row < last; ++row) {
        const QString address = m_products[size_t(row)].photoUrl;
        if (m_asked.contains(address))
            continue;
        m_asked.insert(address, false);
        QPointer<ProductTableModel> self {this};
        NetworkImageLoader::instance().load(address, this, [self, address](const QPixmap& pixmap) {
            if (self)
                self->photoArrived(address, pixmap);
        });
    }
}

void ProductTableModel::photoArrived(const QString& address, const QPixmap& pixmap)
{
    m_asked.insert(address, true);
    if (!pixmap.isNull())
        m_photos.insert(address, pixmap);
    for (size_t row = 0; row < m_products.size(); ++row)
        if (m_products[row].photoUrl == address)
            Q_EMIT dataChanged(index(int(row), NameColumn), index(int(row), NameColumn));
}

ProductTableModel::PhotoState ProductTableModel::photoState(const QString& address) const
{
    if (m_photos.contains(address))
        return PhotoState::Ready;
    return m_asked.value(address, false) ? PhotoState::Failed : PhotoState::Loading;
}

QString ProductTableModel::availableText(const std::optional<double>& available)
{
    if (!available || !std::isfinite(*available))
        return QStringLiteral("-");
    const double value = *available;
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString ProductTableModel::priceText(const std::optional<QString>& amount)
{
    bool ok = false;
    const double value = amount ? amount->trimmed().toDouble(&ok) : 0.0;
    return QStringLiteral("R$") + Format::moneyWithoutSymbol(ok && std::isfinite(value) ? value : 0.0);
}

QPixmap ProductTableModel::defaultPicture()
{
    static const QPixmap picture(QStringLiteral(":/assets/images/image_default.jpg"));
    return picture;
}

int ProductTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_products.size());
}

int ProductTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ProductTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_products.size()))
        return {};
    const Product& product = m_products[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NameColumn:
            return product.name.value_or(QString());
        case AvailableColumn:
            return availableText(product.available);
        case MinimumColumn:
            // The product record carries no minimum quantity.
            return QStringLiteral("-");
        case PriceColumn:
            return priceText(product.amount);
        default:
            return {};
        }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case PhotoStateRole:
        return int(photoState(product.photoUrl));
    case PhotoRole:
        return photo(product.photoUrl);
    default:
        return {};
    }
}

QVariant ProductTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Nome");
    case AvailableColumn:
        return QStringLiteral("Qtd. Disponível");
    case MinimumColumn:
        return QStringLiteral("Qtd. Mínima");
    case PriceColumn:
        return QStringLiteral("Preço");
    default:
        return QString();
    }
}

void ProductsPageModel::setWindow(int firstRow, int rows)
{
    m_first = firstRow;
    m_rows = rows;
    invalidateRowsFilter();
}

bool ProductsPageModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return sourceRow >= m_first && sourceRow < m_first + m_rows;
}

QRect ProductNameDelegate::photoRect(const QRect& cell)
{
    return QRect(cell.left() + 8, cell.center().y() - productPhotoSize / 2 + 1, productPhotoSize, productPhotoSize);
}

void ProductNameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    const QString name = base.text;
    base.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);
    painter->save();
    const QRect photo = photoRect(option.rect);
    const auto state = ProductTableModel::PhotoState(index.data(ProductTableModel::PhotoStateRole).toInt());
    if (state == ProductTableModel::PhotoState::Ready)
        drawCovering(*painter, photo, index.data(ProductTableModel::PhotoRole).value<QPixmap>());
    else if (state == ProductTableModel::PhotoState::Failed)
        drawCovering(*painter, photo, ProductTableModel::defaultPicture());
    else
        painter->fillRect(photo, productPhotoGrey);
    const QRect text(
        photo.right() + 1 + 16, option.rect.top(), option.rect.right() - photo.right() - 24, option.rect.height());
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter, painter->fontMetrics().elidedText(name, Qt::ElideRight, text.width()));
    painter->restore();
}

bool ProductNameDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && photoRect(option.rect).contains(mouse->pos())) {
            Q_EMIT photoClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

ProductPhotoDialog::ProductPhotoDialog(const QString& address, QSize box, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productPhotoDialog"));
    setFixedSize(box);
    QPointer<ProductPhotoDialog> self {this};
    NetworkImageLoader::instance().load(address, this, [self](const QPixmap& pixmap) {
        if (!self)
            return;
        self->m_answered = true;
        self->m_picture = pixmap.isNull() ? ProductTableModel::defaultPicture() : pixmap;
        self->update();
    });
}

void ProductPhotoDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), productPhotoGrey);
        return;
    }
    const QSize shown = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), m_picture);
}

ProductsTable::ProductsTable(std::function<void()> reload, QWidget* parent)
    : QWidget(parent)
    , m_reload(std::move(reload))
    , m_source(new ProductTableModel(this))
    , m_window(new ProductsPageModel(this))
    , m_table(new QTableView(this))
    , m_footer(new TablePager(10, this))
{
    setObjectName(QStringLiteral("productsListView"));
    m_window->setSourceModel(m_source);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_table->setObjectName(QStringLiteral("productsTable"));
    m_table->setModel(m_window);
    StockUi::styleTable(m_table, productsRowHeight);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(ProductTableModel::NameColumn, QHeaderView::Stretch);
    auto* names = new ProductNameDelegate(m_table);
    m_table->setItemDelegateForColumn(ProductTableModel::NameColumn, names);
    auto* adjust = new AdjustButtonDelegate(30, m_table);
    m_table->setItemDelegateForColumn(ProductTableModel::AdjustColumn, adjust);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_footer);

    connect(names, &ProductNameDelegate::photoClicked, this, [this](const QModelIndex& index) {
        const QModelIndex row = m_window->mapToSource(index);
        if (row.isValid())
            showImageDialog(m_source->products()[size_t(row.row())].photoUrl);
    });
    connect(adjust, &AdjustButtonDelegate::adjustClicked, this, [this](const QModelIndex& index) {
        const QModelIndex row = m_window->mapToSource(index);
        if (!row.isValid() || !m_source->products()[size_t(row.row())].id)
            return;
        StockAdjustmentDialog::show(*m_source->products()[size_t(row.row())].id, QStringLiteral("Product"), m_reload);
    });
    connect(m_footer, &TablePager::pageChanged, this, &ProductsTable::showPage);
    connect(m_footer, &TablePager::rowsPerPageChanged, this, [this] { showPage(m_footer->firstRow()); });
}

void ProductsTable::setProducts(std::vector<Product> products)
{
    m_source->setProducts(std::move(products));
    m_footer->setTotal(m_source->rowCount());
    m_footer->setPage(0);
    showPage(m_footer->firstRow());
}

void ProductsTable::showPage(int firstRow)
{
    m_window->setWindow(firstRow, m_footer->rowsPerPage());
    m_source->loadPhotos(firstRow, m_footer->rowsPerPage());
    m_table->scrollToTop();
}

ProductPhotoDialog* ProductsTable::showImageDialog(const QString& address)
{
    RootWindow* root = Navigator::instance().root();
    const QSize window = root ? root->size() : QSize(1000, 700);
    auto* dialog = new ProductPhotoDialog(address, QSize(window.width() * 8 / 10, window.height() * 8 / 10));
    Navigator::instance().showDialog(dialog);
    return dialog;
}

ProductsScreen::ProductsScreen(QWidget* parent)
    : QWidget(parent)
    , m_search(nullptr)
    , m_list(nullptr)
{
    setObjectName(QStringLiteral("section_Products"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto* header = new QHBoxLayout;
    header->addWidget(StockUi::title(QStringLiteral("Produtos"), this));
    header->addStretch(1);
    m_search = StockUi::searchField(QStringLiteral("productsSearchLineEdit"), this);
    header->addWidget(m_search);
    layout->addLayout(header);
    QPointer<ProductsScreen> page {this};
    m_list = new ProductsTable(
        [page] {
            if (page)
                page->refreshTable();
        },
        this);
    layout->addWidget(m_list, 1);
    connect(m_search, &QLineEdit::textChanged, this, &ProductsScreen::filterProducts);
    fetchProducts();
}

void ProductsScreen::fetchProducts()
{
    // Not caught: a failed load reaches the global error dialog and the table keeps what it showed.
    spawn([](QPointer<ProductsScreen> page) -> QCoro::Task<void> {
        std::vector<Product> products = co_await ApiService::getProducts();
        if (!page)
            co_return;
        page->m_allProducts = std::move(products);
        page->m_list->setProducts(page->m_allProducts);
    }(QPointer<ProductsScreen>(this)));
}

void ProductsScreen::filterProducts(const QString& text)
{
    std::vector<Product> shown;
    shown.reserve(m_allProducts.size());
    for (const Product& product : m_allProducts)
        if (StockUi::nameMatches(product.name, text))
            shown.push_back(product);
    m_list->setProducts(std::move(shown));
}

void ProductsScreen::refreshTable()
{
    QTimer::singleShot(timings().productsReload, this, &ProductsScreen::fetchProducts);
}

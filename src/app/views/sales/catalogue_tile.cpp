#include "app/views/sales/catalogue_tile.h"

#include "app/widgets/dialog_icons.h"
#include "platform/format.h"
#include "platform/ui/network_image.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {
constexpr int tileImageHeight = 82;
constexpr int tileGap = 10;
const QColor tileGrey(0xE0, 0xE0, 0xE0);
const QColor tileChipRed(0xC6, 0x28, 0x28);
const QColor tileChipRedBack(0xFF, 0xEB, 0xEE);
const QColor tileChipDark(0x42, 0x42, 0x42);

bool tileIsNetwork(const QString& image)
{
    const QUrl url(image);
    return url.isValid() && !url.isRelative()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}
} // namespace

CatalogueTile::CatalogueTile(
    const QString& name, const QString& label, const QString& image, double price, Action action, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_label(label)
    , m_image(image)
    , m_price(price)
    , m_action(std::move(action))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    if (tileIsNetwork(image)) {
        NetworkImageLoader::instance().load(image, this, [this](const QPixmap& pixmap) {
            m_picture = pixmap;
            m_pictureFailed = pixmap.isNull();
            update();
        });
    } else {
        // Assets live in the resources under the same path.
        m_picture = QPixmap(QStringLiteral(":/") + image);
        m_pictureFailed = m_picture.isNull();
    }
}

int CatalogueTile::widthFor(int windowWidth) { return std::clamp(windowWidth / 10, 140, 200); }

QString CatalogueTile::priceText() const { return Format::money(m_price); }

void CatalogueTile::setUnavailable(bool unavailable)
{
    m_unavailable = unavailable;
    update();
}

void CatalogueTile::setPlaceholderPhase(double phase)
{
    m_phase = phase;
    setCursor(Qt::ArrowCursor);
    update();
}

bool CatalogueTile::labelIsBadge() const { return m_label.toLower().startsWith(QLatin1String("qtd.")); }

bool CatalogueTile::labelIsChip() const { return !m_label.isEmpty() && !labelIsBadge(); }

QSize CatalogueTile::sizeHint() const
{
    const QWidget* w = window();
    return QSize(widthFor(w ? w->width() : 1400), cardHeight);
}

void CatalogueTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_unavailable)
        p.setOpacity(0.5);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(card, 10, 10);
    p.setClipPath(clip);
    p.fillRect(card, Qt::white);

    const QRectF picture(card.left(), card.top(), card.width(), tileImageHeight);
    if (m_picture.isNull()) {
        p.fillRect(picture, tileGrey);
    } else {
        const QPixmap scaled
            = m_picture.scaled(picture.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect source((scaled.width() - int(picture.width())) / 2, (scaled.height() - int(picture.height())) / 2,
            int(picture.width()), int(picture.height()));
        p.drawPixmap(picture.toRect(), scaled, source);
    }
    if (m_phase >= 0.0) {
        // The sheen runs across the grey tile.
        p.fillRect(card, tileGrey);
        QLinearGradient sheen(
            card.left() + (m_phase * 2 - 1) * card.width(), 0, card.left() + (m_phase * 2) * card.width(), 0);
        sheen.setColorAt(0, QColor(255, 255, 255, 0));
        sheen.setColorAt(0.5, QColor(255, 255, 255, 150));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(card, sheen);
        p.setClipping(false);
        return;
    }
    QLinearGradient shade(picture.topLeft(), picture.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 77));
    shade.setColorAt(1, QColor(0, 0, 0, 153));
    p.fillRect(picture, shade);

    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(13);
    p.setFont(bold);
    p.setPen(Qt::white);
    const QRectF nameBox = picture.adjusted(8, 6, -8, -6);
    const QFontMetrics fm(bold);
    // Two lines at most, the second cut with an ellipsis.
    QString first = m_name;
    QString second;
    const int width = int(nameBox.width());
    if (fm.horizontalAdvance(m_name) > width) {
        int cut = int(m_name.size());
        while (cut > 0 && fm.horizontalAdvance(m_name.left(cut)) > width)
            --cut;
        const int space = int(m_name.left(cut).lastIndexOf(QLatin1Char(' ')));
        if (space > 0)
            cut = space;
        first = m_name.left(cut);
        second = fm.elidedText(m_name.mid(cut).trimmed(), Qt::ElideRight, width);
    }
    const qreal lineHeight = fm.height();
    if (second.isEmpty()) {
        p.drawText(QRectF(nameBox.left(), nameBox.bottom() - lineHeight, width, lineHeight), Qt::AlignLeft, first);
    } else {
        p.drawText(QRectF(nameBox.left(), nameBox.bottom() - 2 * lineHeight, width, lineHeight), Qt::AlignLeft, first);
        p.drawText(QRectF(nameBox.left(), nameBox.bottom() - lineHeight, width, lineHeight), Qt::AlignLeft, second);
    }

    QFont small = font();
    small.setPixelSize(11);
    small.setBold(true);
    if (labelIsBadge()) {
        p.setFont(small);
        const QFontMetrics sm(small);
        const QRectF badge(picture.right() - sm.horizontalAdvance(m_label) - 18, picture.top() + 6,
            sm.horizontalAdvance(m_label) + 12, sm.height() + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 170));
        p.drawRoundedRect(badge, 8, 8);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, m_label);
    }

    QFont priceFont = font();
    priceFont.setBold(true);
    priceFont.setPixelSize(14);
    p.setFont(priceFont);
    p.setPen(QColor(0x21, 0x21, 0x21));
    const QRectF priceBox(card.left() + 8, picture.bottom() + 4, card.width() - 16, 20);
    p.drawText(priceBox, Qt::AlignLeft | Qt::AlignVCenter, priceText());

    if (labelIsChip()) {
        const bool out = m_label.toLower().contains(QStringLiteral("indisponível"));
        p.setFont(small);
        const QFontMetrics sm(small);
        const QRectF chip(card.left() + 8, priceBox.bottom() + 2, sm.horizontalAdvance(m_label) + 12, sm.height() + 2);
        p.setPen(Qt::NoPen);
        p.setBrush(out ? tileChipRedBack : tileChipDark);
        p.drawRoundedRect(chip, 7, 7);
        p.setPen(out ? tileChipRed : Qt::white);
        p.drawText(chip, Qt::AlignCenter, m_label);
    }
    p.setClipping(false);
    p.setOpacity(1.0);
    p.setPen(QColor(0, 0, 0, 30));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card, 10, 10);
}

void CatalogueTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (m_phase < 0.0 && m_action)
        m_action(1);
}

SearchTile::SearchTile(std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("searchTile"));
    setCursor(Qt::PointingHandCursor);
}

QSize SearchTile::sizeHint() const
{
    const QWidget* w = window();
    return QSize((w ? w->width() : 1400) / 10, 135);
}

void SearchTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QColor(0, 0, 0, 30));
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 10, 10);
    const QRectF icon(card.center().x() - 16, card.top() + 28, 32, 32);
    DialogIcons::paint(p, icon, DialogIcons::Icon::Search, QColor(0x00, 0x37, 0x4B));
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(QColor(0x21, 0x21, 0x21));
    p.drawText(QRectF(card.left(), icon.bottom() + 8, card.width(), 20), Qt::AlignCenter, QStringLiteral("Pesquisar"));
    f.setBold(false);
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(QColor(0x75, 0x75, 0x75));
    p.drawText(QRectF(card.left(), icon.bottom() + 28, card.width(), 18), Qt::AlignCenter, QStringLiteral("Itens"));
}

void SearchTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
        m_action();
}

CatalogueGrid::CatalogueGrid(QWidget* parent)
    : QWidget(parent)
    , m_sheen(new QTimer(this))
{
    setObjectName(QStringLiteral("catalogueGrid"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_sheen->setInterval(40);
    connect(m_sheen, &QTimer::timeout, this, [this] {
        m_phase = m_phase >= 1.0 ? 0.0 : m_phase + 0.03;
        for (const QPointer<QWidget>& tile : m_tiles) {
            if (auto* card = qobject_cast<CatalogueTile*>(tile.data()))
                card->setPlaceholderPhase(m_phase);
        }
    });
}

void CatalogueGrid::clearTiles()
{
    for (const QPointer<QWidget>& tile : m_tiles)
        delete tile.data();
    m_tiles.clear();
}

void CatalogueGrid::setTiles(std::vector<QWidget*> tiles)
{
    clearTiles();
    m_sheen->stop();
    m_placeholders = false;
    for (QWidget* tile : tiles) {
        tile->setParent(this);
        tile->show();
        m_tiles.emplace_back(tile);
    }
    updateGeometry();
    place();
}

void CatalogueGrid::showPlaceholders(int count)
{
    clearTiles();
    m_placeholders = true;
    for (int i = 0; i < count; ++i) {
        auto* card
            = new CatalogueTile(QString(), QString(), QStringLiteral("assets/images/default-image.jpg"), 0.0, {}, this);
        card->setObjectName(QStringLiteral("placeholderTile"));
        card->setPlaceholderPhase(m_phase);
        card->show();
        m_tiles.emplace_back(card);
    }
    m_sheen->start();
    updateGeometry();
    place();
}

int CatalogueGrid::layoutRows(int width, bool apply) const
{
    int x = 0;
    int rows = 0;
    int rowHeight = 0;
    int y = 0;
    std::vector<QWidget*> row;
    auto flush = [&] {
        if (row.empty())
            return;
        int used = 0;
        for (QWidget* tile : row)
            used += tile->sizeHint().width();
        // Spread evenly: equal space around every tile of the row.
        const double gap = double(width - used) / double(row.size() + 1);
        double left = gap;
        for (QWidget* tile : row) {
            if (apply)
                tile->setGeometry(int(left), y, tile->sizeHint().width(), tile->sizeHint().height());
            left += tile->sizeHint().width() + gap;
        }
        y += rowHeight + tileGap;
        ++rows;
        row.clear();
        rowHeight = 0;
        x = 0;
    };
    for (const QPointer<QWidget>& tile : m_tiles) {
        if (!tile)
            continue;
        const QSize hint = tile->sizeHint();
        if (!row.empty() && x + hint.width() + tileGap > width)
            flush();
        row.push_back(tile.data());
        x += hint.width() + tileGap;
        rowHeight = std::max(rowHeight, hint.height());
    }
    flush();
    return rows == 0 ? 0 : y - tileGap;
}

int CatalogueGrid::heightForWidth(int width) const { return layoutRows(width, false); }

QSize CatalogueGrid::sizeHint() const { return QSize(600, layoutRows(width() > 0 ? width() : 900, false)); }

void CatalogueGrid::resizeEvent(QResizeEvent*)
{
    place();
    if (height() != heightForWidth(width()))
        updateGeometry();
}

void CatalogueGrid::place() { layoutRows(width(), true); }

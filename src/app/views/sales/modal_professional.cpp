/*
 * Shows the professionals as a grid of tiles and reports the one picked. startLoading() fetches
 * the employees, professionalsOnly() reduces them to entries, and the model feeds these to the
 * view, where the delegate paints avatar and name. Searching filters that same model, so the row
 * of a click is looked up in the model as it stands. pick() runs the callback at most once and
 * then closes the card.
 */
#include "app/views/sales/modal_professional.h"

#include "app/views/sales/sales_icons.h"
#include "app/widgets/app_icons.h"
#include "platform/ui/theme.h"
#include "services/api_catalogue.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int professionalMaxWidth = 860;
constexpr double professionalHeightFraction = 0.85;
constexpr int professionalTileMaxWidth = 160;
constexpr int professionalTileHeight = 150;
constexpr int professionalAvatarSide = 64;
const QColor professionalAvatarFill(0xE3, 0xEC, 0xF0);

// Up to two lines of the width, the second ending in an ellipsis when the name goes on.
QStringList professionalNameLines(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    const QFontMetrics metrics(font);
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line has no length until it gets a width, so this must come before textLength() is
        // read, and before the next createLine(), which starts where this line ends.
        line.setLineWidth(width);
        // The second line takes all the remaining text, not just what fits, because elidedText()
        // can only add the ellipsis when it sees the overflow. simplified() turns line breaks in
        // that rest into spaces.
        if (lines.size() == 1) {
            lines << metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

class ProfessionalCardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(professionalTileMaxWidth, professionalTileHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view uses one painter for its items, so pen, font and clip must not leak into the
        // next tile.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The inset of 6 px on each side keeps neighbouring tiles apart, as the view's own spacing
        // is 0.
        const QRectF tile = QRectF(option.rect).adjusted(6, 6, -6, -6);
        const bool hovered = option.state & QStyle::State_MouseOver;
        painter->setPen(QPen(hovered ? Theme::primary : QColor(0xE1, 0xE4, 0xE7), 1.0));
        painter->setBrush(hovered ? QColor(0xF3, 0xF7, 0xF9) : QColor(0xFA, 0xFB, 0xFC));
        painter->drawRoundedRect(tile, 14, 14);

        const QRectF circle(tile.center().x() - professionalAvatarSide / 2.0, tile.top() + 14, professionalAvatarSide,
            professionalAvatarSide);
        const auto state = index.data(NamedEntryModel::AvatarStateRole).toInt();
        const QString name = index.data(Qt::DisplayRole).toString();
        painter->setPen(Qt::NoPen);
        painter->setBrush(professionalAvatarFill);
        painter->drawEllipse(circle);
        // A photo is drawn for AvatarShown and an initial for NoAvatar; in any other state the
        // plain circle stays.
        if (state == NamedEntryModel::AvatarShown) {
            const QPixmap photo = index.data(NamedEntryModel::AvatarRole).value<QPixmap>();
            QPainterPath clip;
            clip.addEllipse(circle);
            painter->setClipPath(clip);
            const QSizeF source = photo.deviceIndependentSize();
            // The larger factor makes the photo cover the circle without distortion. A 200 × 100
            // photo has factors 0.32 and 0.64, is drawn at 128 × 64 and loses 32 px on the left
            // and right to the clip.
            const qreal scale = std::max(circle.width() / source.width(), circle.height() / source.height());
            const QSizeF drawn = source * scale;
            painter->drawPixmap(QRectF(circle.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), photo,
                QRectF(QPointF(0, 0), photo.size()));
            // The name lies below the circle and would be cut away if the clip stayed on.
            painter->setClipping(false);
        } else if (state == NamedEntryModel::NoAvatar) {
            QFont font = option.font;
            font.setBold(true);
            font.setPixelSize(24);
            painter->setFont(font);
            painter->setPen(Theme::primary);
            painter->drawText(circle, Qt::AlignCenter, ModalProfessional::initialOf(name));
        }

        QFont font = option.font;
        font.setPixelSize(14);
        font.setWeight(QFont::DemiBold);
        painter->setFont(font);
        painter->setPen(QColor(0x21, 0x21, 0x21));
        // Leaves 8 px on each side, matching the offset used when the lines are drawn: a tile 148
        // px wide gives 132 px of text.
        const int textWidth = int(tile.width()) - 16;
        const QStringList lines = professionalNameLines(name, font, textWidth);
        const int lineHeight = QFontMetrics(font).height();
        qreal y = circle.bottom() + 10;
        for (const QString& line : lines) {
            painter->drawText(QRectF(tile.left() + 8, y, textWidth, lineHeight), Qt::AlignHCenter | Qt::AlignTop, line);
            y += lineHeight;
        }
        painter->restore();
    }
};

// Tiles fill the width, each at most professionalTileMaxWidth wide.
class CardGridView : public QListView {
public:
    explicit CardGridView(QWidget* parent)
        : QListView(parent)
    {
        setViewMode(QListView::IconMode);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        // Icon mode would otherwise let the user drag the tiles around.
        setMovement(QListView::Static);
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::NoSelection);
        setMouseTracking(true);
        setFrameShape(QFrame::NoFrame);
        setSpacing(0);
        setContentsMargins(0, 0, 0, 0);
        setViewportMargins(14, 10, 14, 10);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        const int width = std::max(1, viewport()->width() - 1);
        // Rounding up keeps a tile from exceeding the maximum: a width of 700 gives 4.375, so 5
        // columns of 140. The lower bounds of 1 avoid a division by zero while the viewport has no
        // width.
        const int columns = std::max(1, int(std::ceil(double(width) / professionalTileMaxWidth)));
        // Set before the base handler, so that its layout works with the new grid. The division
        // rounds down, so the columns together never exceed the width.
        setGridSize(QSize(width / columns, professionalTileHeight));
        QListView::resizeEvent(event);
    }
};
} // namespace

ModalProfessional::ModalProfessional(OnSelected onSelected, QWidget* parent)
    : PickerDialog(AppIcons::icon(AppIcons::Icon::People, Qt::white, 26), QStringLiteral("Selecionar Profissional"),
        QStringLiteral("Buscar por nome ou usuário..."), parent)
    , m_onSelected(std::move(onSelected))
    , m_model(new NamedEntryModel(true, this))
    , m_view(new CardGridView(this))
{
    setObjectName(QStringLiteral("modalProfessional"));
    setCountNouns(QStringLiteral(" profissional"), QStringLiteral(" profissionais"));
    setEmptyIcon(SalesIcons::icon(SalesIcons::Icon::PersonSearch, QColor(0xBD, 0xBD, 0xBD), 64));
    setPlaceholder(new ShimmerPlaceholder(ShimmerPlaceholder::Shape::Cards, 10, this));
    m_view->setObjectName(QStringLiteral("professionalListView"));
    m_view->setModel(m_model);
    // The view does not take ownership of a delegate; being its child is what gets this one
    // deleted.
    m_view->setItemDelegate(new ProfessionalCardDelegate(m_view));
    m_view->setCursor(Qt::PointingHandCursor);
    setList(m_view);
    addCloseFooter();
    // Depending on the platform, one click can send both clicked and activated; m_picked in pick()
    // lets only the first count.
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex& index) { pick(index.row()); });
    connect(m_view, &QListView::activated, this, [this](const QModelIndex& index) { pick(index.row()); });
    setSizeLimits(professionalMaxWidth, professionalHeightFraction);
}

std::vector<NamedEntry> ModalProfessional::professionalsOnly(const std::vector<Professional>& employees)
{
    std::vector<NamedEntry> entries;
    for (const Professional& employee : employees) {
        // Exact match, so employees with another profile are left out. Missing texts become empty
        // strings, while the id is passed on as it is.
        if (employee.profile != QStringLiteral("PROFESSIONAL"))
            continue;
        entries.push_back(NamedEntry {employee.id, employee.name.value_or(QString()),
            employee.username.value_or(QString()), employee.avatarUrl.value_or(QString())});
    }
    return entries;
}

QString ModalProfessional::initialOf(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane takes two code units.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

void ModalProfessional::pick(int row)
{
    if (m_picked || row < 0 || row >= m_model->rowCount())
        return;
    // Set before the callback, so a second signal arriving while it runs does nothing.
    m_picked = true;
    const NamedEntry entry = m_model->entryAt(row);
    // An entry without an id is reported with 0.
    if (m_onSelected)
        m_onSelected(entry.id.value_or(0), entry.name, entry.avatarUrl);
    closeCard();
}

void ModalProfessional::startLoading()
{
    fetch<std::vector<Professional>>(
        CatalogueOperations::getProfessionals(), [this](std::optional<std::vector<Professional>> employees) {
            // Without a result the model is left untouched; an empty list, by contrast, does
            // replace its entries.
            if (employees)
                m_model->setEntries(professionalsOnly(*employees));
        });
}

int ModalProfessional::applyFilter(const QString& query) { return m_model->filter(query); }

int ModalProfessional::fullCount() const { return int(m_model->entries().size()); }

QString ModalProfessional::emptyText(const QString& typed) const
{
    // With nothing typed, an empty grid means there are no professionals at all; otherwise the
    // search text is quoted back.
    if (typed.isEmpty())
        return QStringLiteral("Nenhum profissional cadastrado");
    return QStringLiteral("Nenhum profissional encontrado para \"") + typed + QLatin1Char('"');
}

#include "app/views/customer/customer_card_delegate.h"

#include "app/views/customer/customer_list_model.h"
#include "app/widgets/app_icons.h"
#include "platform/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int customerCardHeight = 76;
constexpr int customerCardGap = 8;

bool customerHas(const std::optional<QString>& value) { return value && !value->isEmpty(); }

} // namespace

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
    painter->setPen(Theme::border);
    painter->setBrush(option.state & QStyle::State_MouseOver ? Theme::coolGrey50 : QColor(Qt::white));
    painter->drawRoundedRect(card, 12, 12);

    const QRect circle(card.left() + 16, card.center().y() - 22, 44, 44);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::primaryAlpha30);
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
    painter->setPen(Theme::text);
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
        AppIcons::paint(*painter, QRectF(x, y, 14, 14), icon, grey);
        painter->setPen(grey);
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

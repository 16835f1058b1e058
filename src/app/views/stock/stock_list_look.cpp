#include "app/views/stock/stock_list_look.h"

#include "app/widgets/dialog_icons.h"
#include "platform/ui/theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>

namespace {
constexpr int adjustButtonWidth = 90;
}

QLabel* StockUi::title(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("stockTitleLabel"));
    QFont font = label->font();
    font.setPointSize(30);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::primary);
    label->setPalette(palette);
    return label;
}

QLineEdit* StockUi::searchField(const QString& objectName, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(QStringLiteral("Pesquisar"));
    field->setFixedSize(500, 45);
    field->addAction(DialogIcons::icon(DialogIcons::Icon::Search, Theme::disabled, 20), QLineEdit::LeadingPosition);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #9E9E9E; border-radius: 4px; padding: 0 8px;"
                                        " background: white; } QLineEdit:focus { border: 2px solid %1; }")
                             .arg(Theme::primary.name()));
    return field;
}

void StockUi::styleTable(QTableView* table, int rowHeight)
{
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->setMouseTracking(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QFont header = table->font();
    header.setFamily(QStringLiteral("Roboto"));
    header.setPointSize(16);
    table->horizontalHeader()->setFont(header);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setHighlightSections(false);
    table->setStyleSheet(QStringLiteral("QTableView { background: white; border: none; }"
                                        " QTableView::item { border-bottom: 1px solid #E0E0E0; padding-left: 8px; }"
                                        " QHeaderView::section { background: white; border: none;"
                                        " border-bottom: 1px solid #BDBDBD; padding: 8px; }"));
}

bool StockUi::nameMatches(const std::optional<QString>& name, const QString& text)
{
    if (text.isEmpty())
        return true;
    return name && name->contains(text, Qt::CaseInsensitive);
}

AdjustButtonDelegate::AdjustButtonDelegate(int buttonHeight, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_height(buttonHeight)
{
}

QRect AdjustButtonDelegate::buttonRect(const QRect& cell) const
{
    return QRect(
        cell.right() - 12 - adjustButtonWidth, cell.center().y() - m_height / 2 + 1, adjustButtonWidth, m_height);
}

void AdjustButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    base.text.clear();
    QStyledItemDelegate::paint(painter, base, index);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect button = buttonRect(option.rect);
    painter->setPen(Qt::NoPen);
    const bool pressed = m_pressed.isValid() && m_pressed == index;
    painter->setBrush(pressed ? Theme::lightPrimary.darker(115) : Theme::lightPrimary);
    painter->drawRoundedRect(button, 4, 4);
    painter->setPen(Qt::white);
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->drawText(button, Qt::AlignCenter, QStringLiteral("Ajuste"));
    painter->restore();
}

bool AdjustButtonDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool inside = mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->pos());
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressed = inside ? QPersistentModelIndex(index) : QPersistentModelIndex();
            return inside;
        }
        const bool clicked = inside && m_pressed == index;
        m_pressed = QPersistentModelIndex();
        if (clicked)
            Q_EMIT adjustClicked(index);
        return clicked;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

/*
 * Turns a combo's loosely typed JSON components into a read-only table, and opens an enlarged view
 * of a single picture. The constructor walks the components once and builds all rows, so an open
 * dialog doesn't follow later changes to the combo. Each field is tested before it is read, and a
 * missing one leaves its cell empty. photoAddress feeds the thumbnail of each row, and a tap there
 * comes back through showImageDialog, which puts a second dialog up through the same Navigator.
 */
#include "app/views/sales/combo_details_dialog.h"

#include "app/views/sales/combo_thumbnail.h"
#include "platform/format.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An enlarged picture that fits the dialog.
class ComboImageView : public QLabel {
public:
    explicit ComboImageView(const QPixmap& picture)
    {
        setObjectName(QStringLiteral("comboImageView"));
        setAlignment(Qt::AlignCenter);
        // An empty pixmap gives the label no size of its own, so the minimum keeps a white square
        // on screen while the picture loads or when none comes.
        setMinimumSize(200, 200);
        setStyleSheet(Theme::rule({}, {.background = Qt::white, .radius = Theme::Radius::medium}));
        setPicture(picture);
    }
    // The target box is the picture's own size, raised to at least 200 and cut to at most 560 on
    // each side. A 1000 by 800 picture gets a 560 by 560 box and is drawn 560 by 448; a 100 by 50
    // one gets 200 by 200 and grows to 200 by 100. A null picture skips the scaling and clears the
    // label.
    void setPicture(const QPixmap& picture)
    {
        m_picture = picture;
        setPixmap(picture.isNull()
                ? QPixmap()
                : picture.scaled(QSize(560, 560).boundedTo(picture.size().expandedTo(QSize(200, 200))),
                    Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

private:
    QPixmap m_picture;
};
} // namespace

// Keeps "no picture" and "empty address" apart, because ComboThumbnail draws the default picture
// for the first and stays blank for the second.
std::optional<QString> ComboDetailsDialog::photoAddress(const Json& component)
{
    if (!component.is_object())
        return std::nullopt;
    auto it = component.find("photo_url");
    if (it == component.end() || it->is_null())
        return std::nullopt;
    return json::textForm(*it);
}

// Text that cannot be parsed counts as 0.0 and is shown as zero money. A component without an
// amount never gets here: the constructor leaves its cell empty.
QString ComboDetailsDialog::valueText(const Json& amount)
{
    const std::optional<double> value
        = amount.is_number() ? std::optional<double>(amount.get<double>()) : json::parseDecimal(json::textForm(amount));
    return Format::money(value.value_or(0.0));
}

ComboDetailsDialog::ComboDetailsDialog(const CatalogueItem& combo, QWidget* parent)
    : DialogCard(QStringLiteral("Detalhes de ") + combo.name.value_or(QString()), parent)
    , m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("comboDetailModal"));
    // The title holds the combo's name, which must show as typed even if it looks like markup.
    titleLabel()->setTextFormat(Qt::PlainText);
    setMinimumWidth(560);
    const std::vector<Json> components = combo.items.value_or(std::vector<Json>());
    m_table->setObjectName(QStringLiteral("comboDetailTable"));
    m_table->setColumnCount(4);
    m_table->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Nome"), QStringLiteral("Quantidade"), QStringLiteral("Valor")});
    m_table->setRowCount(int(components.size()));
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(ComboThumbnail::side + 10);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call that sets the mode of all columns, which would otherwise undo the
    // stretch of the name column.
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->horizontalHeader()->setStyleSheet(Theme::rule(QStringLiteral("QHeaderView::section"),
        {.background = Qt::white,
            .borderless = true,
            .padding = QStringLiteral("6px"),
            .weight = QStringLiteral("bold")}));
    // Three components ask for 40 + 3 * 60 = 220 pixels. Seven would ask for 460 and are held at
    // 420, so a long combo doesn't force the dialog ever taller.
    m_table->setMinimumHeight(std::min(420, 40 + int(components.size()) * (ComboThumbnail::side + 10)));
    for (int row = 0; row < int(components.size()); ++row) {
        const Json& component = components[size_t(row)];
        auto* holder = new QWidget(m_table);
        auto* holderLayout = new QHBoxLayout(holder);
        holderLayout->setContentsMargins(4, 4, 4, 4);
        holderLayout->addWidget(new ComboThumbnail(photoAddress(component), holder));
        m_table->setCellWidget(row, 0, holder);
        // Stands in for a missing name, so that the reference below binds to a living object
        // without a copy in either case.
        const Json empty;
        const Json& name = component.is_object() && component.contains("name") ? component["name"] : empty;
        m_table->setItem(row, 1, new QTableWidgetItem(name.is_string() ? json::textForm(name) : QString()));
        auto* quantity = new QTableWidgetItem(component.is_object() && component.contains("quantity")
                ? json::textForm(component["quantity"])
                : QString());
        quantity->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(row, 2, quantity);
        m_table->setItem(row, 3,
            new QTableWidgetItem(
                component.is_object() && component.contains("amount") ? valueText(component["amount"]) : QString()));
    }
    body()->addWidget(m_table);
    QPushButton* close
        = addButton(QStringLiteral("Fechar"), QStringLiteral("comboDetailCloseButton"), ButtonRole::Cancel);
    close->setStyleSheet(Theme::rule(QStringLiteral("QPushButton"),
        {.text = Qt::black,
            .borderless = true,
            .padding = QStringLiteral("8px 16px"),
            .weight = QStringLiteral("bold"),
            .more = QStringLiteral("background: transparent;")}));
    connect(close, &QPushButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
}

void ComboDetailsDialog::show(const CatalogueItem& combo)
{
    Navigator::instance().showDialog(new ComboDetailsDialog(combo));
}

// Here an empty address counts as none and gets the default picture. Otherwise the view is shown
// without waiting for the network, and setPicture fills it whenever the loader calls back.
void ComboDetailsDialog::showImageDialog(const std::optional<QString>& address)
{
    auto* view = new ComboImageView(address && !address->isEmpty() ? QPixmap() : QPixmap(Theme::defaultPicture));
    if (address && !address->isEmpty()) {
        // One that cannot be had leaves the view empty.
        NetworkImageLoader::instance().load(
            *address, view, [view](const QPixmap& picture) { view->setPicture(picture); });
    }
    Navigator::instance().showDialog(view);
}

/*
 * Shows one small picture chosen by an address fixed at construction: absent, empty or to be
 * loaded. setDefault serves both the absent address and a failed load, and a tap passes the same
 * address on to ComboDetailsDialog for the large view.
 */
#include "app/views/sales/combo_thumbnail.h"

#include "app/views/sales/combo_details_dialog.h"
#include "platform/ui/network_image.h"
#include "platform/ui/theme.h"

#include <QMouseEvent>

namespace {

QPixmap comboDefaultPixmap(int side)
{
    return QPixmap(Theme::defaultPicture).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
} // namespace

ComboThumbnail::ComboThumbnail(std::optional<QString> address, QWidget* parent)
    : QLabel(parent)
    , m_address(std::move(address))
{
    setObjectName(QStringLiteral("comboThumbnail"));
    setFixedSize(side, side);
    setAlignment(Qt::AlignCenter);
    if (!m_address) {
        setDefault();
    } else if (!m_address->isEmpty()) {
        // Set before the picture arrives, since a tap already works while it loads.
        setCursor(Qt::PointingHandCursor);
        NetworkImageLoader::instance().load(*m_address, this, [this](const QPixmap& picture) {
            if (picture.isNull()) {
                setDefault();
                return;
            }
            m_default = false;
            setPixmap(picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        });
    }
}

// Sets the cursor as well, because a thumbnail without an address never passes the branch that
// does so.
void ComboThumbnail::setDefault()
{
    m_default = true;
    setCursor(Qt::PointingHandCursor);
    setPixmap(comboDefaultPixmap(side));
}

void ComboThumbnail::mouseReleaseEvent(QMouseEvent* event)
{
    // An empty address shows nothing, so there is nothing to tap.
    if (event->button() == Qt::LeftButton && !(m_address && m_address->isEmpty()))
        ComboDetailsDialog::showImageDialog(m_address);
}

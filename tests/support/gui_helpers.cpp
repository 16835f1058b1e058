#include "support/gui_helpers.h"

#include "app/helpers/route_names.h"
#include "app/routes/app_pages.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "platform/ui/theme.h"
#include "platform/ui/window_control.h"
#include "support/waits.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QTextDocument>
#include <QtTest>

GuiHelpers::ProgramLook::ProgramLook()
    : m_style(QApplication::style()->name())
    , m_styleSheet(qApp->styleSheet())
    , m_palette(QApplication::palette())
    , m_font(QApplication::font())
{
    Theme::apply(*qApp);
}

GuiHelpers::ProgramLook::~ProgramLook()
{
    qApp->setStyleSheet(m_styleSheet);
    QApplication::setStyle(QStyleFactory::create(m_style));
    QApplication::setPalette(m_palette);
    QApplication::setFont(m_font);
}

RootWindow* GuiHelpers::showRoot()
{
    auto* root = new RootWindow;
    root->setWindowTitle(QStringLiteral("Brisanel PDV"));
    WindowControl(root).setMinimumSize();
    root->resize(WindowControl::minimumSize);
    Navigator::instance().setRoutes(AppPages::routes());
    AppPages::installScreenLinks();
    Navigator::instance().replaceAllNamed(Routes::login);
    root->show();
    if (!QTest::qWaitForWindowExposed(root))
        qWarning("root window not exposed");
    return root;
}

void GuiHelpers::saveScreenshotIfAsked(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    if (dir.isEmpty() || !widget)
        return;
    const ProgramLook look;
    QCoreApplication::processEvents();
    if (!widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")))
        qWarning("screenshot %s not saved", qPrintable(name));
}

QList<OverlayLayer*> GuiHelpers::layersWith(const QString& contentName)
{
    QList<OverlayLayer*> found;
    for (OverlayLayer* layer : Navigator::instance().layers()) {
        if (contentName.isEmpty() || (layer->content() && layer->content()->objectName() == contentName))
            found.append(layer);
    }
    return found;
}

void GuiHelpers::clickBarrier(OverlayLayer* layer)
{
    // A press beside a card that has just opened was not aimed at it; the operator's press comes once it was seen.
    QPointer<OverlayLayer> guard(layer);
    if (!QTest::qWaitFor([guard] { return !guard || guard->isSettled(); }, TestWaits::limitMs))
        qWarning("the layer never settled");
    if (guard)
        QTest::mouseClick(guard, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
}

bool GuiHelpers::labelsArePlain(const QWidget* root)
{
    bool plain = true;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
            continue;
        qWarning("label %s shows markup: %s", qPrintable(label->objectName()), qPrintable(label->text()));
        plain = false;
    }
    return plain;
}

QString GuiHelpers::toolTipAsShown(const QWidget* widget)
{
    const QString tip = widget->toolTip();
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

QImage GuiHelpers::paintedOnWhite(const QSize& size, qreal ratio, const std::function<void(QPainter&)>& draw)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter);
    return image;
}

#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

// Vector artwork drawn at the size it is shown at, sharp on high-density screens.
namespace SvgImage {
// A compiled-in image (":/assets/images/logo.svg"), scaled to fit the size; null when it cannot be read.
QPixmap fromResource(const QString& path, const QSize& size, qreal devicePixelRatio = 1.0);
// The size the artwork declares; empty when it declares none or cannot be read.
QSize naturalSize(const QString& path);
} // namespace SvgImage

// A compiled-in image at a fixed size, decoded when it is first painted rather than when its screen is built,
// and again only when the screen's pixel ratio changes.
class SvgPicture : public QWidget {
    Q_OBJECT

public:
    SvgPicture(const QString& resourcePath, const QSize& size, QWidget* parent = nullptr);

    // The image as drawn at the widget's current pixel ratio; null when the resource cannot be read.
    QPixmap picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
    mutable QPixmap m_picture;
};

#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

// The enlarged photo: 80 % of the window each way, closed by a tap outside.
class ProductPhotoDialog : public QWidget {
    Q_OBJECT

public:
    ProductPhotoDialog(const QString& address, QSize box, QWidget* parent = nullptr);
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    bool m_answered = false;
};

#pragma once

#include <QFrame>
#include <QIcon>
#include <QPointer>
#include <QVariant>

class QLabel;
class QToolButton;
class QVBoxLayout;

// A modal card of the counter: white, rounded, with a header on the brand gradient holding a white icon,
// the title, an optional line under it and a close button. Show it with Navigator::showDialog.
class BrandCard : public QFrame {
    Q_OBJECT

public:
    BrandCard(const QIcon& icon, const QString& title, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    // Hidden while empty.
    QLabel* subtitleLabel() const { return m_subtitle; }
    QToolButton* closeButton() const { return m_close; }
    // Everything under the header.
    QVBoxLayout* body() const { return m_body; }

    // How a height share of the window is held.
    enum class HeightShare {
        Fixed, // exactly that share of the window's height
        AtMost, // the content's own height, up to that share
    };
    // At most maxWidth wide; with a height share, that share of the window's height (else the content's own
    // height), always inside the window's margin. Re-applied whenever the window changes size.
    void setSizeLimits(int maxWidth, double heightShare = 0.0, HeightShare rule = HeightShare::Fixed);
    // Closes the layer the card sits in.
    void closeCard(const QVariant& result = QVariant());
    // For a widget of the card that fills its own ground (so that its repaints stop at it): a mask keeps it off
    // every pixel the card's rounded corners do not cover whole, so the card still draws their soft edges there.
    void keepOffCorners(QWidget* ground);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applySizeLimits();
    void maskGround();

    QWidget* m_header;
    QLabel* m_title;
    QLabel* m_subtitle;
    QToolButton* m_close;
    QVBoxLayout* m_body;
    int m_maxWidth = 0;
    double m_heightShare = 0.0;
    HeightShare m_heightRule = HeightShare::Fixed;
    QPointer<QWidget> m_watched;
    QPointer<QWidget> m_ground;
};

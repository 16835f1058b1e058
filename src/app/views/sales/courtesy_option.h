#pragma once

#include "app/widgets/dialog_icons.h"

#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// One way of paying for a courtesy: its icon in a circle, a bold title over a subtitle and a forward arrow.
// It can be tapped in either look; the brand-coloured look only tells that the tap will apply.
class CourtesyOption : public QWidget {
    Q_OBJECT

public:
    CourtesyOption(
        DialogIcons::Icon icon, const QString& title, std::function<void()> onTap, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString& subtitle);
    bool looksEnabled() const { return m_looksEnabled; }
    // Eases into the new look over 150 ms.
    void setLooksEnabled(bool looksEnabled);

    QSize sizeHint() const override;
    // The subtitle wraps, so a narrower option grows taller.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFont titleFont() const;
    QFont subtitleFont() const;
    // The subtitle's height, wrapped to the text column of an option this wide.
    int subtitleHeight(int width) const;

    DialogIcons::Icon m_icon;
    QString m_title;
    QString m_subtitle;
    std::function<void()> m_onTap;
    bool m_looksEnabled = false;
    double m_tint = 0.0; // 0 grey, 1 brand colour
    QVariantAnimation* m_animation;
};

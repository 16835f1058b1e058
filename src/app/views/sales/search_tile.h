#pragma once

#include "platform/ui/kept_face.h"

#include <QWidget>

#include <functional>

// The search tile at the end of the grid: "Pesquisar" / "Itens".
class SearchTile : public QWidget {
    Q_OBJECT

public:
    explicit SearchTile(std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintFace(QPainter& p) const;

    std::function<void()> m_action;
    KeptFace m_face; // the tile as last drawn
};

#pragma once

#include <QLabel>
#include <QString>

#include <optional>

// A component's picture in the combo table: the default picture when it has none, nothing for an empty
// address, else the network picture (the default one when it cannot be had). A tap opens it enlarged.
class ComboThumbnail : public QLabel {
    Q_OBJECT

public:
    static constexpr int side = 50;
    explicit ComboThumbnail(std::optional<QString> address, QWidget* parent = nullptr);
    std::optional<QString> address() const { return m_address; }
    bool showsDefault() const { return m_default; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setDefault();
    std::optional<QString> m_address;
    bool m_default = false;
};

#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class QLabel;

// A selector row of the sale card: avatar, name (or the prompt) and the swap sign; a tap opens its picker.
class CounterSelector : public QFrame {
public:
    CounterSelector(const QString& prompt, const QString& name, std::function<void()> onTap, QWidget* parent);

    void set(const std::optional<QString>& name, const std::optional<QString>& photo);
    QString shownText() const { return m_full; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_prompt;
    QString m_full;
    QString m_address;
    std::optional<QString> m_name;
    std::optional<QString> m_photo;
    bool m_set = false;
    std::function<void()> m_onTap;
    QLabel* m_avatar;
    QLabel* m_text;
};

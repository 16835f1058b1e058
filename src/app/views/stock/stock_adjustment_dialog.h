#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class OverlayLayer;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The stock adjustment dialog of one supply ("Material") or product ("Product"): in or out, a whole quantity
// and a reason. After "SALVAR" it closes by itself 1000 ms later and runs the callback (the opener's reload).
class StockAdjustmentDialog : public QFrame {
    Q_OBJECT

public:
    StockAdjustmentDialog(qint64 itemId, QString itemType, std::function<void()> callback, QWidget* parent = nullptr);

    static OverlayLayer* show(qint64 itemId, QString itemType, std::function<void()> callback);

    // The whole number a quantity text stands for; none for an empty text, one with "," or "." or one too large.
    static std::optional<qint64> wholeQuantity(const QString& text);

    bool isEntry() const { return m_entry; }

private:
    void setEntry(bool entry);
    void save();

    qint64 m_itemId;
    QString m_itemType;
    std::function<void()> m_callback;
    bool m_entry = true;
    QPushButton* m_in;
    QPushButton* m_out;
    QLabel* m_quantityCaption;
    QLineEdit* m_quantity;
    QLabel* m_quantityError;
    QPlainTextEdit* m_reason;
    QLabel* m_reasonError;
    QPushButton* m_save;
};

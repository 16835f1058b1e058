#pragma once

#include "app/models/cashier_details.h"
#include "platform/json.h"

#include <QFrame>
#include <QString>

#include <optional>
#include <vector>

class OverlayLayer;
class QLabel;
class QVBoxLayout;

// "Detalhes do Caixa": one register run as the back-end detailed it. Shows what it was given; asks for nothing.
class CashierDetailsDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int dialogWidth = 1000;

    explicit CashierDetailsDialog(std::vector<CashierDetails> list, QWidget* parent = nullptr);

    static OverlayLayer* show(std::vector<CashierDetails> list);

    // The first "hh:mm" of the text; empty when there is none.
    static QString extractHourFromCreatedAt(const QString& text);
    // "dd/MM/yyyy" and the hour of a timestamp text as written (no zone conversion); none when it holds no date.
    static std::optional<QString> dayAndHour(const Json& value);
    // "R$ " and the amount with an empty symbol; "R$ -" when it does not read as a number.
    static QString lenientMoney(const Json& value);
    // The amount of a number or a numeric text; none otherwise.
    static std::optional<double> amountOf(const Json& value);

    bool hasShownList() const { return m_shown.has_value(); }

private:
    void fetchCashier(std::vector<CashierDetails> list);
    QWidget* header();
    QWidget* leftColumn(const CashierDetails& detail);
    QWidget* rightColumn(const CashierDetails& detail);

    std::optional<std::vector<CashierDetails>> m_shown;
    QVBoxLayout* m_layout;
};

#pragma once

#include "platform/json.h"
#include "platform/ui/dialog_card.h"

#include <QFrame>
#include <QString>

class OverlayLayer;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// How the detail reads the customer map: every value may be missing, text, or a number.
namespace CustomerReading {
// Trimmed text of the value; "-" when missing or empty.
QString text(const Json& map, const char* key);
// "dd/MM/yyyy" of the local day; "-" when missing; a text that is not a date as it came.
QString date(const Json& map, const char* key);
// "R$ 1.234,56"; a missing or unreadable value is 0.
QString money(const Json& map, const char* key);
// A number, as a number or as text, cut to a whole one ("1500.0" is 1500); 0 otherwise.
qint64 whole(const Json& map, const char* key);
QString gender(const Json& map);
// "address, number, city, state" of those present; "-" with none.
QString address(const Json& map);
// The name's first character in upper case; "C" without a name.
QString initial(const Json& map);
double courtesyFraction(qint64 designs);
QString courtesyText(qint64 designs);
} // namespace CustomerReading

// One customer, read-only: personal data, loyalty, the latest sales at this unit and attendances in the network.
class CustomerDetails : public DialogCard {
    Q_OBJECT

public:
    explicit CustomerDetails(qint64 customerId, QWidget* parent = nullptr);

    static OverlayLayer* show(qint64 customerId);
    // The items of one attendance of the network.
    static OverlayLayer* showTabItems(const Json& order);

    qint64 customerId() const { return m_customerId; }
    bool isLoading() const { return m_loading; }
    const Json& customer() const { return m_customer; }

private:
    void fetch();
    void build();
    QWidget* leftColumn();
    QWidget* rightColumn();
    QWidget* loyaltyCard();
    QWidget* salesTable();
    QWidget* networkTable();
    void openSale(Json entry);

    qint64 m_customerId;
    bool m_loading = true;
    Json m_customer = Json::object();
    QLabel* m_title;
    QStackedWidget* m_body;
};

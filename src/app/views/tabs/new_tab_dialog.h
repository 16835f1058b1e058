#pragma once

#include "app/models/catalogue_item.h"
#include "app/widgets/brand_card.h"
#include "platform/json.h"

#include <QIcon>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class OverlayLayer;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class BusySpinner;

// "Nova Comanda": creates a tab through TabsController::createTab.
class NewTabDialog : public BrandCard {
    Q_OBJECT

public:
    // Opens the dialog over the current screen (the home page or the orders side panel).
    static OverlayLayer* show();

    explicit NewTabDialog(QWidget* parent = nullptr);

    // One catalogue item added to the tab; the same item may be added twice.
    struct Line {
        qint64 itemId = 0;
        QString itemType;
        QString name;
        qint64 quantity = 1;
        double unitPrice = 0.0;
        double price = 0.0; // the line total
        QString unitText; // what the unit-price field holds
    };
    const std::vector<Line>& lines() const { return m_lines; }
    std::optional<qint64> customerId() const { return m_customerId; }
    std::optional<qint64> professionalId() const { return m_professionalId; }

    // The square step button of a line: brand blue with a white icon, or light grey and inert when disabled.
    static QToolButton* stepButton(bool enabled, const QIcon& icon, std::function<void()> action, QWidget* parent);
    // A typed unit price, the Brazilian way ("12,50", "1.234,50") or as the dialog writes it ("12.50"); empty or
    // unreadable is 0.
    static double readUnitPrice(const QString& text);
    // What "Criar Comanda" sends as the tab's items, in order.
    std::vector<Json> requestLines() const;

    // What the pickers hand in.
    void setCustomer(std::optional<qint64> id, const QString& name);
    void setProfessional(qint64 id, const QString& name, const QString& avatarUrl);
    void addItem(const CatalogueItem& item);

    void chooseCustomer();
    void chooseProfessional();
    void chooseItem();
    void create();

private:
    struct LineWidgets {
        QLineEdit* unit = nullptr;
        QToolButton* minus = nullptr;
        QLabel* quantity = nullptr;
        QLabel* total = nullptr;
    };

    QCoro::Task<void> createTask();
    void rebuildLines();
    QWidget* lineCard(size_t index);
    void refreshLine(size_t index);
    void refreshTotals();
    void refreshChoices();
    void refreshLoading(bool loading);
    void setStep(size_t index, qint64 quantity);

    std::optional<qint64> m_customerId;
    QString m_customerName;
    std::optional<qint64> m_professionalId;
    QString m_professionalName;
    QString m_professionalAvatar;
    std::vector<Line> m_lines;
    std::vector<LineWidgets> m_lineWidgets;

    QPushButton* m_customerBox;
    QLabel* m_customerText;
    QPushButton* m_professionalBox;
    QLabel* m_professionalAvatarLabel;
    QLabel* m_professionalText;
    QLabel* m_itemsCaption;
    QVBoxLayout* m_linesLayout;
    QWidget* m_totalBox;
    QLabel* m_totalValue;
    QPlainTextEdit* m_note;
    QPushButton* m_createButton;
    BusySpinner* m_spinner;
};

#pragma once

#include "app/models/catalogue_item.h"
#include "app/models/tab.h"
#include "app/widgets/brand_card.h"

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
class QVBoxLayout;

// "Editar Comanda #N": the tab's customer, professional, note and items, opened from the tab details.
class EditTabDialog : public BrandCard {
    Q_OBJECT

public:
    // The catalog is what the details dialog loaded just before (empty when that failed); onSaved runs after
    // a save that succeeded. The controller is the registered TabsController.
    static OverlayLayer* show(std::vector<CatalogueItem> catalog, Tab order, std::function<void()> onSaved);

    EditTabDialog(
        std::vector<CatalogueItem> catalog, Tab order, std::function<void()> onSaved, QWidget* parent = nullptr);

    // One line of the dialog: a line of the tab (its tab item id), or one added here (its catalogue item).
    struct Entry {
        bool onTab = false;
        std::optional<qint64> tabItemId;
        std::optional<qint64> itemId;
        std::optional<QString> itemType;
        QString name;
        qint64 quantity = 1;
        double unitPrice = 0.0;
        QString unitText;
    };
    const std::vector<Entry>& entries() const { return m_entries; }
    const Tab& order() const { return m_tab; }

    // "Qtd" as typed: a decimal integer, 1 when it does not read or is below 1.
    static qint64 readQuantity(const QString& text);
    // "Preço Unitário" as typed, the Brazilian way ("12,50", "1.234,50") or as the dialog writes it ("12.50");
    // 0 when it does not read.
    static double readUnitPrice(const QString& text);

    void setCustomer(std::optional<qint64> id, const QString& name);
    void setProfessional(qint64 id, const QString& name, const QString& photo);
    void addEntry(const CatalogueItem& item);
    void removeEntry(size_t index);

    void chooseCustomer();
    void chooseProfessional();
    // Shows the item picker; the chosen catalogue item, or none.
    QCoro::Task<std::optional<CatalogueItem>> pickItem();
    void save();

private:
    struct EntryWidgets {
        QLineEdit* quantity = nullptr;
        QLineEdit* unit = nullptr;
        QLabel* subtotal = nullptr;
    };

    QCoro::Task<void> pickAndAdd();
    QCoro::Task<void> saveTask();
    // The item differences against what the tab holds; false at the first request that failed.
    QCoro::Task<bool> sendItemChanges(qint64 tabId);
    void rebuildEntries();
    QWidget* entryCard(size_t index);
    void refreshEntry(size_t index);
    void refreshTotal();
    void refreshChoices();
    void refreshSaving();

    std::vector<CatalogueItem> m_catalog;
    Tab m_tab;
    std::function<void()> m_onSaved;
    std::optional<qint64> m_customerId;
    QString m_customerName;
    std::optional<qint64> m_professionalId;
    QString m_professionalName;
    QString m_professionalPhoto;
    std::vector<Entry> m_entries;
    std::vector<EntryWidgets> m_entryWidgets;
    // The tab's lines as the back-end holds them (tab item id, quantity), brought up to date as requests succeed.
    std::vector<std::pair<qint64, qint64>> m_onBackEnd;
    bool m_saving = false;

    QPushButton* m_customerField;
    QLabel* m_professionalPhotoLabel;
    QLabel* m_professionalText;
    QVBoxLayout* m_entriesLayout;
    QWidget* m_totalBox;
    QLabel* m_totalLabel;
    QPlainTextEdit* m_note;
    QPushButton* m_saveButton;
};

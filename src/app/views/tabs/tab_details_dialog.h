#pragma once

#include "app/controllers/tabs_controller.h"
#include "app/models/tab.h"
#include "app/widgets/brand_card.h"
#include "platform/ui/overlay_host.h"
#include "services/api_service.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TabCancel;
class TabItemsSection;

// One tab, worked on: customer, professional, items, note, edit, cancel and "Pagar". Every change goes to the
// back-end at once; the dialog then takes the tab's fresh values from the reloaded tab list.
class TabDetailsDialog : public BrandCard {
    Q_OBJECT

public:
    explicit TabDetailsDialog(Tab order, QWidget* parent = nullptr);

    // Shows the dialog centred over the screen; a tap outside closes it.
    static OverlayLayer* show(Tab order);
    // Makes every TabsController without a presenter of its own open its tab details in this dialog.
    static void installPresenter();

    const Tab& order() const { return m_tab; }
    bool isOpenTab() const { return m_tab.isOpen(); }

    // The actions, as their buttons run them.
    void changeCustomer();
    void changeProfessional();
    void saveNote();
    void addItem();
    void changeQty(int line, int step);
    void removeItem(int line);
    OverlayLayer* cancelTab();
    void editTab();
    void pay();
    void openSale();

    static constexpr int maxWidth = 860;
    static constexpr double heightFraction = 0.9;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The items and the cancel are parts of this dialog, working on its tab.
    friend class TabItemsSection;
    friend class TabCancel;

    enum class Sent { Customer, Professional, Note };

    std::optional<qint64> tabId() const;
    TabsController* controller() const { return m_ctrl; }
    bool isBusy() const;
    // Reloads the list with the last filters (unless the controller just did) and copies this tab's values.
    QCoro::Task<void> refresh(bool reload);
    void takeFromList(bool noteSaved);
    QCoro::Task<void> sendChange(TabChanges changes, Sent what);
    QCoro::Task<void> editTask();
    QCoro::Task<void> openSaleTask(qint64 saleId);

    void buildBody();
    void render();
    void updateEnabled();
    void fitHeight();
    void showError(const QString& text) const;

    Tab m_tab;
    QPointer<TabsController> m_ctrl;
    int m_busy = 0; // requests of the dialog's own under way

    QLabel* m_badge = nullptr;
    QToolButton* m_saleButton = nullptr;
    QPushButton* m_customerChip = nullptr;
    QPushButton* m_professionalChip = nullptr;
    QLabel* m_customerValue = nullptr;
    QLabel* m_professionalValue = nullptr;
    QLabel* m_customerArrow = nullptr;
    QLabel* m_professionalArrow = nullptr;
    QPushButton* m_addButton = nullptr;
    TabItemsSection* m_items = nullptr;
    QLabel* m_totalLabel = nullptr;
    QPlainTextEdit* m_noteEdit = nullptr;
    QPushButton* m_saveNoteButton = nullptr;
    QLabel* m_updatedLabel = nullptr;
    QWidget* m_scrollBody = nullptr;
    QWidget* m_footer = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_payButton = nullptr;
    TabCancel* m_cancel = nullptr;
};

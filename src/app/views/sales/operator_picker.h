#pragma once

#include "app/models/professional.h"
#include "app/widgets/pickers/named_entry_model.h"
#include "app/widgets/pickers/picker_dialog.h"

#include <functional>
#include <optional>
#include <vector>

class OverlayLayer;
class PersonCardDelegate;
class QListView;

// Every employee of the unit as cards, the current operator's marked; a tap asks that employee's password
// and, once the back-end accepts it, makes the employee the operator and closes.
class OperatorPicker : public PickerDialog {
    Q_OBJECT

public:
    using OnSelected = std::function<void(qint64 id, const QString& name, const QString& avatarUrl)>;

    explicit OperatorPicker(OnSelected onSelected, QWidget* parent = nullptr);

    // Opens the picker as a dialog over the window; nullptr without a window.
    static OverlayLayer* show(OnSelected onSelected);

    // Every record, whatever its profile, in the order received.
    static std::vector<NamedEntry> everyEmployee(const std::vector<Professional>& employees);

    QListView* listView() const { return m_view; }
    NamedEntryModel* model() const { return m_model; }
    std::optional<qint64> currentOperatorId() const;
    // What a tap on the shown card at this row does: opens the password dialog.
    void pick(int row);

protected:
    void startLoading() override;
    int applyFilter(const QString& query) override;
    int fullCount() const override;
    QString emptyText(const QString& typed) const override;

private:
    friend class OperatorPasswordDialog;
    void markOperator(qint64 id);

    OnSelected m_onSelected;
    NamedEntryModel* m_model;
    QListView* m_view;
    PersonCardDelegate* m_delegate;
};

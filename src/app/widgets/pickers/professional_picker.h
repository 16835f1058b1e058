#pragma once

#include "app/models/professional.h"
#include "app/widgets/pickers/named_entry_model.h"
#include "app/widgets/pickers/picker_dialog.h"

#include <functional>
#include <vector>

class QListView;

// The employees whose profile is exactly "PROFESSIONAL", as cards; a tap reports one, then closes.
class ProfessionalPicker : public PickerDialog {
    Q_OBJECT

public:
    using OnSelected = std::function<void(qint64 id, const QString& name, const QString& avatarUrl)>;

    explicit ProfessionalPicker(OnSelected onSelected, QWidget* parent = nullptr);

    // The records that the picker lists, in the order received.
    static std::vector<NamedEntry> professionalsOnly(const std::vector<Professional>& employees);
    // The first character of the name upper-cased, "?" for an empty name.
    static QString initialOf(const QString& name);

    QListView* listView() const { return m_view; }
    NamedEntryModel* model() const { return m_model; }
    // What a tap on the shown card at this row does.
    void pick(int row);

protected:
    void startLoading() override;
    int applyFilter(const QString& query) override;
    int fullCount() const override;
    QString emptyText(const QString& typed) const override;

private:
    OnSelected m_onSelected;
    NamedEntryModel* m_model;
    QListView* m_view;
    bool m_picked = false;
};

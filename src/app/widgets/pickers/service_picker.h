#pragma once

#include "app/models/service.h"
#include "app/widgets/pickers/named_entry_model.h"
#include "app/widgets/pickers/picker_dialog.h"

#include <functional>
#include <vector>

class QListView;

// The services sorted by name, as rows; a tap reports one, then closes.
class ServicePicker : public PickerDialog {
    Q_OBJECT

public:
    using OnSelected = std::function<void(qint64 id, const QString& name)>;

    explicit ServicePicker(OnSelected onSelected, QWidget* parent = nullptr);

    // By lower-cased name, code unit by code unit (not by collation): "alisamento", "Barba", "corte".
    static std::vector<NamedEntry> sortedByName(const std::vector<Service>& services);

    QListView* listView() const { return m_view; }
    NamedEntryModel* model() const { return m_model; }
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

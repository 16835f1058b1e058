#pragma once

#include "app/models/professional.h"
#include "app/views/sales/sales_table.h"

#include <QDateTime>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;

// Home section 1: the day's posted sales, filtered by professional, operator and day.
class SalesListScreen : public QWidget {
    Q_OBJECT

public:
    explicit SalesListScreen(QWidget* parent = nullptr);

    SalesTable* listView() const { return m_list; }
    int refreshCounter() const { return m_refreshCounter; }
    // The list renews itself 300 ms later (after a cancellation).
    void refreshSales();

private:
    void fetchProfessionals();
    void fillDropdowns();
    void rebuildList();
    void pickDay();

    std::vector<Professional> m_allProfessionals;
    std::optional<qint64> m_professionalId;
    std::optional<qint64> m_operatorId;
    std::optional<QDateTime> m_pickedDay;
    int m_refreshCounter = 0;
    QComboBox* m_professionals;
    QComboBox* m_operators;
    QLabel* m_dayLabel;
    QWidget* m_listHolder;
    SalesTable* m_list = nullptr;
};

#pragma once

#include "app/models/schedule_block.h"

#include <QFrame>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BusySpinner;
class OverlayLayer;
class QPushButton;
class QStackedLayout;

// One schedule block: its professional, span, whole-day flag and reason; "Editar" reopens it in the form,
// "Remover" deletes it after a confirmation. A block that is gone closes the dialog without a message.
class ScheduleBlockDetails : public QFrame {
    Q_OBJECT

public:
    using Changed = std::function<void()>;

    ScheduleBlockDetails(qint64 blockId, Changed onChanged, QWidget* parent = nullptr);

    static OverlayLayer* show(qint64 blockId, Changed onChanged);

    bool isLoading() const { return !m_block.has_value(); }
    const std::optional<ScheduleBlockRecord>& block() const { return m_block; }
    QString professionalName() const { return m_professionalName; }

    void edit();
    // Opens the removal confirmation.
    OverlayLayer* confirmRemoval();

    static constexpr int maxWidth = 480;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> remove(QPointer<OverlayLayer> confirmation);
    void fill();

    qint64 m_blockId;
    Changed m_onChanged;
    std::optional<ScheduleBlockRecord> m_block;
    QString m_professionalName;
    bool m_started = false;
    bool m_removing = false;
    QStackedLayout* m_pages;
    BusySpinner* m_spinner;
    QWidget* m_card;
};

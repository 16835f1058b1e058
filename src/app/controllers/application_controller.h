#pragma once

#include "app/models/professional.h"
#include "app/models/unit.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

// The read side of the sign-in state in the local store, and the change of unit.
// Readers make a fresh instance on the spot; caches live as long as the instance.
class ApplicationController : public QObject {
    Q_OBJECT

public:
    explicit ApplicationController(QObject* parent = nullptr);

    // "units" as stored; nullopt when absent or null. Throws JsonTypeError when it is not a list of units.
    std::optional<std::vector<Unit>> getUnits();
    std::optional<qint64> getUnitId();
    void setUnitId(qint64 id);
    std::optional<std::vector<Professional>> getOperators();
    std::optional<qint64> getOperatorId();
    void setOperatorId(qint64 id);
    // The operator's password checked by the back-end; once it is, the operator is the stored one. False when it
    // is refused, or the check fails.
    QCoro::Task<bool> switchOperator(QString username, QString password, qint64 operatorId);

    // Starts the change and returns at once: on success all routes become the home page at the counter,
    // on failure the "Erro" dialog shows.
    void changeUnit(qint64 unitId);
    QCoro::Task<bool> changeUnitTask(qint64 unitId);

    bool isLoading() const { return m_loading; }

Q_SIGNALS:
    // Listeners rebuild on this.
    void changed();

protected:
    // Controllers with a loading flag of their own (the forgotten-password form) take it here.
    virtual bool hasLoadingFlag() const { return false; }
    // Sets the flag where the controller has one; listeners are told by the caller.
    void setLoading(bool loading);

private:
    std::optional<std::vector<Unit>> m_units;
    std::optional<std::vector<Professional>> m_operators;
    std::optional<qint64> m_unitId;
    std::optional<qint64> m_operatorId;
    bool m_loading = false;
};

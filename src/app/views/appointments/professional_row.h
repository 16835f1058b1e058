#pragma once

#include "app/models/professional.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

// One row of the professionals list.
class ProfessionalRow : public QAbstractButton {
    Q_OBJECT

public:
    ProfessionalRow(const Professional& professional, bool selected, QWidget* parent = nullptr);

    bool isSelectedRow() const { return m_selected; }
    void setSelectedRow(bool selected);
    // The letter drawn without a picture: the name's first, upper-cased; "P" without a name.
    QString initial() const;
    bool hasPicture() const { return !m_avatar.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    bool m_selected;
    QPixmap m_avatar;
};

#pragma once

#include "app/widgets/painted_text.h"

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QStringList>

#include <optional>
#include <vector>

// The sale details' table of items or payments: a bordered box of rows, header and total rows on light grey. The
// rows are painted, not laid out as labels, so a sale of many thousand lines opens at once; each row looks as a
// row of labels with 10 x 8 margins would.
class SaleInfoTable : public QFrame {
    Q_OBJECT

public:
    struct Row {
        QStringList cells {};
        bool shaded = false;
        std::vector<bool> bold {};
        std::optional<QColor> colour = std::nullopt; // of the cell in colourColumn
        int colourColumn = -1;
    };

    // widths: the least width of each column but the first, which takes what is left.
    SaleInfoTable(std::vector<int> widths, QWidget* parent = nullptr);

    void addRow(Row row);
    int rowCount() const { return int(m_rows.size()); }
    // The text shown in that cell; "" outside the table.
    QString cellText(int row, int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont cellFont(bool bold) const;
    int rowHeight() const;
    int textWidth(const QString& text, bool bold) const;
    // Each column's width at the table's current width.
    std::vector<int> columnWidths() const;
    void measure();

    std::vector<int> m_least;
    std::vector<Row> m_rows;
    std::vector<int> m_widest; // the widest cell of each column, margins included
    mutable QHash<QString, int> m_plainWidths;
    mutable QHash<QString, int> m_boldWidths;
    PaintedText m_texts;
};

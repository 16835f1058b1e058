#pragma once

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <optional>

class QLabel;
class QTableView;

// The pieces the supplies and products pages share: title, search field, the painted "Ajuste" button.
namespace StockUi {
// The page title: 30 pt, bold, in the brand colour.
QLabel* title(const QString& text, QWidget* parent);
// The outlined search field with a search icon in front, hint "Pesquisar".
QLineEdit* searchField(const QString& objectName, QWidget* parent);
// A table look shared by both lists: row height, 16 pt "Roboto" headers, no grid, no selection.
void styleTable(QTableView* table, int rowHeight);
// The local filter: the name contains the text, ignoring case; an absent name is the empty text.
bool nameMatches(const std::optional<QString>& name, const QString& text);
} // namespace StockUi

// Paints the "Ajuste" button right-aligned in its cell and reports a click on it by source row.
class AdjustButtonDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit AdjustButtonDelegate(int buttonHeight, QObject* parent = nullptr);

    QRect buttonRect(const QRect& cell) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

Q_SIGNALS:
    void adjustClicked(const QModelIndex& index);

private:
    int m_height;
    QPersistentModelIndex m_pressed;
};

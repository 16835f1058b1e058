#pragma once

#include <QLineEdit>

#include <optional>

class QLabel;
class QTableView;

// The pieces the supplies and products pages share: title, search field, table look, name filter.
namespace StockListLook {
// The page title: 30 pt, bold, in the brand colour.
QLabel* title(const QString& text, QWidget* parent);
// The outlined search field with a search icon in front, hint "Pesquisar".
QLineEdit* searchField(const QString& objectName, QWidget* parent);
// A table look shared by both lists: row height, 16 pt "Roboto" headers, no grid, no selection.
void styleTable(QTableView* table, int rowHeight);
// The local filter: the name contains the text, ignoring case; an absent name is the empty text.
bool nameMatches(const std::optional<QString>& name, const QString& text);
} // namespace StockListLook

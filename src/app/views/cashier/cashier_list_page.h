#pragma once

#include "app/widgets/app_icons.h"

#include <QColor>
#include <QMargins>
#include <QString>

#include <functional>

class CashierDialogFrame;
class QFrame;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The parts the register's list pages share (its entries, its sales): a summary of tinted chips over a white
// scrolling list of rows, or an empty state.
namespace CashierListPage {
// This wide, this share of the window tall, the body edge to edge; the header's close button closes it.
void fit(CashierDialogFrame* page, int width, double heightFraction);
// Takes out what the body shows, before the page is built again.
void clearBody(QVBoxLayout* body);

struct Chip {
    QFrame* frame = nullptr;
    QHBoxLayout* row = nullptr; // holds the icon; the caller adds the texts
};
Chip summaryChip(const QString& name, QColor colour, AppIcons::Icon icon, QMargins margins, QWidget* parent);

// A grey receipt over the text, in the middle of the page.
QWidget* emptyState(const QString& name, const QString& text, const QString& labelName, QWidget* parent);
// The rows on white, a divider between two; the scroll area, its list and viewport are named after the prefix.
QScrollArea* rowList(
    const QString& prefix, int count, const std::function<QWidget*(int, QWidget*)>& buildRow, QWidget* parent);
// The coloured bar at a row's left edge.
QFrame* stripe(const QString& name, QColor colour, QWidget* parent);
} // namespace CashierListPage

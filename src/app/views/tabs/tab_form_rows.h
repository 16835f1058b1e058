#pragma once

#include "platform/ui/theme_shapes.h"

#include <QString>

class QFrame;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The item rows the new-tab and edit-tab dialogs list: a bordered card per line, its name over the fields.
namespace TabFormRows {
struct CardLook {
    QString cardName;
    QString nameLabelName;
    QString removeName;
    int radius = Theme::Radius::medium;
    int nameWidth = 0; // where the line's name is elided
};

struct Card {
    QFrame* frame = nullptr;
    QVBoxLayout* rows = nullptr; // the name row is in; the caller adds the fields under it
    QToolButton* remove = nullptr; // the caller wires it
};

// A line's card with its name and remove button.
Card card(const CardLook& look, const QString& name);
// The small grey caption over a field.
QVBoxLayout* labelled(const QString& caption, QWidget* field, QWidget* parent);
// Takes the cards out of the list before it is built again; a card may hold the button being clicked, so each is
// detached now and deleted once its signal is done.
void clear(QVBoxLayout* cards);
} // namespace TabFormRows

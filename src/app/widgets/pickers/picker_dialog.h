#pragma once

#include "app/widgets/brand_card.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;

// What the pickers of the counter share: one load when first shown, placeholders while it runs, a search
// field filtering in memory on every keystroke (lower-cased contains; accents count), an empty state, and
// an optional count line over the whole list. A tap on the barrier closes it without a choice.
class PickerDialog : public BrandCard {
    Q_OBJECT

public:
    QLineEdit* searchEdit() const { return m_search; }
    bool isLoading() const { return m_loading; }
    // "1 profissional disponível", "3 serviços disponíveis".
    static QString countLine(int count, const QString& singularNoun, const QString& pluralNoun);
    // The query as the filter uses it.
    static QString folded(const QString& text) { return text.toLower(); }

protected:
    PickerDialog(const QIcon& icon, const QString& title, const QString& searchHint, QWidget* parent = nullptr);

    // Shows the count line once loaded, with these nouns (" profissional", " profissionais").
    void setCountNouns(const QString& singular, const QString& plural);
    // Widgets between the search field and the body (the type chips).
    void addToolbar(QWidget* widget);
    void setPlaceholder(QWidget* placeholder);
    void setList(QWidget* list);
    void setEmptyIcon(const QIcon& icon);
    // An outlined "Fechar" at the bottom right.
    void addCloseFooter();

    // Starts the one fetch of this opening (see fetch()).
    virtual void startLoading() = 0;
    // Narrows the list to the query (already lower-cased); returns how many entries are shown.
    virtual int applyFilter(const QString& query) = 0;
    // The count line's number: the whole list, not what is shown.
    virtual int fullCount() const = 0;
    // The empty state's text for the search text as typed.
    virtual QString emptyText(const QString& typed) const = 0;

    // Awaits the task; while the picker lives, hands its result to apply (none when it failed, which shows
    // like an empty list), then ends the loading and filters by what the field holds by then.
    template <typename T> void fetch(QCoro::Task<T> task, std::function<void(std::optional<T>)> apply)
    {
        spawn(runFetch<T>(LifetimeGuard<PickerDialog>(this), std::move(task), std::move(apply)));
    }
    // Filters again by the field's text and shows the list or the empty state.
    void refilter();

    void showEvent(QShowEvent* event) override;

private:
    template <typename T>
    static QCoro::Task<void> runFetch(
        LifetimeGuard<PickerDialog> self, QCoro::Task<T> task, std::function<void(std::optional<T>)> apply)
    {
        std::optional<T> result;
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            // No message: a picker whose list cannot be had shows its empty state.
            Log::caught("Lista do seletor");
        }
        if (self.gone())
            co_return;
        apply(std::move(result));
        self->finishLoading();
    }
    void finishLoading();

    QLineEdit* m_search;
    QVBoxLayout* m_toolbar;
    QStackedWidget* m_stack;
    QWidget* m_placeholderPage;
    QWidget* m_emptyPage;
    QLabel* m_emptyIcon;
    QLabel* m_emptyText;
    QWidget* m_listPage;
    QString m_singular;
    QString m_plural;
    bool m_loading = true;
    bool m_started = false;
};

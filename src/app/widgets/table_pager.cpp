/*
 * Keeps the paging state of a table (page, rows per page, total) and shows it as a range with two
 * arrow buttons. Each change of that state ends in refresh(), which rewrites the label and enables
 * the arrows. The table itself is not touched: its owner reports the total through setTotal() and
 * reacts to the two signals.
 */
#include "app/widgets/table_pager.h"

#include "app/helpers/paging.h"
#include "app/widgets/app_icons.h"
#include "platform/ui/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

TablePager::TablePager(int rowsPerPage, QWidget* parent)
    : QWidget(parent)
    , m_rowsCaption(new QLabel(QStringLiteral("Linhas por página:"), this))
    , m_rows(new QComboBox(this))
    , m_range(new QLabel(this))
    , m_previous(new QToolButton(this))
    , m_next(new QToolButton(this))
    , m_rowsPerPage(std::max(1, rowsPerPage))
{
    setObjectName(QStringLiteral("pageFooter"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    row->addStretch();
    row->addWidget(m_rowsCaption);
    m_rows->setObjectName(QStringLiteral("rowsPerPageComboBox"));
    for (int choice : rowsPerPageChoices())
        m_rows->addItem(QString::number(choice), choice);
    // A page size outside the standard choices is added at the end, so 15 gives 10, 20, 50, 100,
    // 15 and the box can show the size in use.
    if (m_rows->findData(m_rowsPerPage) < 0)
        m_rows->addItem(QString::number(m_rowsPerPage), m_rowsPerPage);
    m_rows->setCurrentIndex(m_rows->findData(m_rowsPerPage));
    row->addWidget(m_rows);
    m_range->setObjectName(QStringLiteral("pageRangeLabel"));
    row->addWidget(m_range);
    m_previous->setObjectName(QStringLiteral("previousPageButton"));
    m_previous->setIcon(AppIcons::icon(AppIcons::Icon::ChevronLeft, Theme::coolGrey700, 20));
    m_previous->setAutoRaise(true);
    m_previous->setToolTip(QStringLiteral("Página anterior"));
    m_next->setObjectName(QStringLiteral("nextPageButton"));
    m_next->setIcon(AppIcons::icon(AppIcons::Icon::ChevronRight, Theme::coolGrey700, 20));
    m_next->setAutoRaise(true);
    m_next->setToolTip(QStringLiteral("Próxima página"));
    row->addWidget(m_previous);
    row->addWidget(m_next);

    // activated comes only from the user, so setting the index in code does not land here. It also
    // comes when the current entry is chosen again, which the check below ignores.
    connect(m_rows, &QComboBox::activated, this, [this](int index) {
        const int chosen = m_rows->itemData(index).toInt();
        if (chosen <= 0 || chosen == m_rowsPerPage)
            return;
        m_rowsPerPage = chosen;
        // The old page number would point at other rows under the new size. Only
        // rowsPerPageChanged tells of this reset; pageChanged is not emitted.
        m_page = 0;
        refresh();
        Q_EMIT rowsPerPageChanged(chosen);
    });
    connect(m_previous, &QToolButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setPage(m_page + 1); });
    refresh();
}

const std::vector<int>& TablePager::rowsPerPageChoices()
{
    static const std::vector<int> choices {10, 20, 50, 100};
    return choices;
}

// Counted from 0 here.
int TablePager::lastPage() const { return Paging::pageCount(m_total, m_rowsPerPage) - 1; }

void TablePager::setTotal(int total)
{
    m_total = std::max(0, total);
    // With 10 rows per page, a total falling from 23 to 20 moves page 2 back to page 1. No signal
    // is sent, so a caller that needs the new position reads firstRow() afterwards.
    if (m_page > lastPage())
        m_page = lastPage();
    refresh();
}

void TablePager::setPage(int page)
{
    // The arrows may ask for a page beyond either end. std::clamp needs lastPage() to be 0 or
    // more, so the page count must be at least 1 even for an empty table.
    const int wanted = std::clamp(page, 0, lastPage());
    if (wanted == m_page)
        return;
    m_page = wanted;
    refresh();
    Q_EMIT pageChanged(firstRow());
}

void TablePager::hideRowsPerPageChoice()
{
    m_rowsCaption->hide();
    m_rows->hide();
}

void TablePager::refresh()
{
    // With 23 rows, 10 per page, page 2 reads "21–23 de 23": 20 + 1, and the smaller of 23 and 30.
    // An empty table reads "0–0 de 0".
    const int first = m_total == 0 ? 0 : firstRow() + 1;
    const int last = std::min(m_total, firstRow() + m_rowsPerPage);
    m_range->setText(QStringLiteral("%1–%2 de %3").arg(first).arg(last).arg(m_total));
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < lastPage());
}

#pragma once

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QToolButton;

// The footer of a paged table: rows per page, "1–10 de 23" and previous / next page.
class TablePager : public QWidget {
    Q_OBJECT

public:
    explicit TablePager(int rowsPerPage = 10, QWidget* parent = nullptr);

    static const std::vector<int>& rowsPerPageChoices();

    int rowsPerPage() const { return m_rowsPerPage; }
    // 0-based.
    int page() const { return m_page; }
    int firstRow() const { return m_page * m_rowsPerPage; }
    int total() const { return m_total; }
    int lastPage() const;

    // The total changes the range shown; a page beyond the new last one moves back to it.
    void setTotal(int total);
    void setPage(int page);
    // For a table of a fixed page size: the rows-per-page choice is not offered.
    void hideRowsPerPageChoice();

Q_SIGNALS:
    // The page moved (the first row of the page now shown).
    void pageChanged(int firstRow);
    // The rows per page changed; the page is back to the first.
    void rowsPerPageChanged(int rowsPerPage);

private:
    void refresh();

    QLabel* m_rowsCaption;
    QComboBox* m_rows;
    QLabel* m_range;
    QToolButton* m_previous;
    QToolButton* m_next;
    int m_rowsPerPage;
    int m_page = 0;
    int m_total = 0;
};

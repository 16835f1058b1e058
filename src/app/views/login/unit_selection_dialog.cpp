/*
 * Lets the user pick one unit from a grid of cards. The constructor finds or registers the
 * ApplicationController, preselects a card from the stored unit id and builds two stacked pages,
 * the grid and a spinner. A click leads to choose(), which marks the card, shows the spinner page,
 * stores the id, starts the change of unit and closes the dialog, in that order. m_units and
 * m_cards share one index, which is also the meaning of m_selected.
 */
#include "app/views/login/unit_selection_dialog.h"

#include "app/controllers/application_controller.h"
#include "app/views/login/unit_card.h"
#include "platform/controller_registry.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int dialogMaxWidth = 680;
constexpr int dialogMaxHeight = 600;
constexpr int dialogRadius = 20;
constexpr int cardGap = 14;
constexpr int bodyMargin = 24;
} // namespace

// The plural starts at 2, so a count of 0 takes the singular like 1.
QString UnitChoice::countLine(int count)
{
    return QString::number(count)
        + (count >= 2 ? QStringLiteral(" unidades disponíveis") : QStringLiteral(" unidade disponível"));
}

QString UnitChoice::initialOf(const std::optional<QString>& name)
{
    if (!name || name->isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane takes two code units.
    const qsizetype length = name->at(0).isHighSurrogate() && name->size() > 1 ? 2 : 1;
    return name->left(length).toUpper();
}

QString UnitChoice::displayName(const std::optional<QString>& name) { return name ? *name : QStringLiteral("Unidade"); }

// With ids 3 and 7, a stored 7 gives index 1, while a stored 9 or no stored id gives 0. If an id
// occurs twice, the first card wins. Units without an id do not match, since the search runs only
// with a stored value.
int UnitChoice::initialSelection(const std::vector<Unit>& units, std::optional<qint64> storedUnitId)
{
    if (units.empty())
        return -1;
    if (storedUnitId) {
        for (size_t i = 0; i < units.size(); ++i) {
            if (units[i].id == storedUnitId)
                return int(i);
        }
    }
    return 0;
}

UnitSelectionDialog::UnitSelectionDialog(std::vector<Unit> units, QWidget* parent)
    : QFrame(parent)
    , m_units(std::move(units))
    , m_body(new QStackedWidget(this))
    , m_spinner(new BusySpinner(Theme::primary, 36))
{
    setObjectName(QStringLiteral("unitSelectionDialog"));
    setMaximumSize(dialogMaxWidth, dialogMaxHeight);
    setFixedWidth(dialogMaxWidth);

    ControllerRegistry& registry = ControllerRegistry::instance();
    // An ApplicationController that is already registered is reused; a new one is put in the
    // registry only if there is none. It stays registered after the dialog closes.
    if (ApplicationController* registered = registry.find<ApplicationController>())
        m_controller = registered;
    else
        m_controller = &registry.put(std::make_unique<ApplicationController>());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("unitDialogHeader"));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(28, 24, 28, 20);
    headerLayout->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Selecione a unidade"), header);
    title->setObjectName(QStringLiteral("unitDialogTitleLabel"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(22);
    title->setFont(titleFont);
    title->setStyleSheet(Theme::rule({}, {.text = Qt::white}));
    headerLayout->addWidget(title);
    auto* count = new QLabel(UnitChoice::countLine(int(m_units.size())), header);
    count->setObjectName(QStringLiteral("unitDialogCountLabel"));
    QFont countFont = count->font();
    countFont.setPixelSize(14);
    count->setFont(countFont);
    count->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::whiteAlpha190)));
    headerLayout->addWidget(count);
    layout->addWidget(header);
    m_header = header;

    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("unitCardsGrid"));
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(bodyMargin, bodyMargin, bodyMargin, bodyMargin);
    // Two cards fit side by side: 2 * 295 + 14 + 2 * 24 = 652 px of the dialog's 680.
    gridLayout->setHorizontalSpacing(cardGap);
    gridLayout->setVerticalSpacing(cardGap);
    gridLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    std::optional<qint64> storedId;
    {
        // A short-lived controller reads the id here, just as another one writes it in choose().
        // Both rely on the id being kept outside the single instance.
        ApplicationController fresh;
        storedId = fresh.getUnitId();
    }
    m_selected = UnitChoice::initialSelection(m_units, storedId);
    for (size_t i = 0; i < m_units.size(); ++i) {
        auto* card = new UnitCard(m_units[i], grid);
        card->setObjectName(QStringLiteral("unitCard%1").arg(i));
        // Not animated, so the dialog opens with the preselected card already in its final look.
        // Preselecting stores nothing; that is left to choose().
        card->setSelected(int(i) == m_selected, false);
        // A unit the back-end sent without an id cannot be switched to.
        card->setEnabled(m_units[i].id.has_value());
        // Fills two columns row by row: the card with index 3 goes to row 1, column 1.
        gridLayout->addWidget(card, int(i) / 2, int(i) % 2);
        const int index = int(i);
        connect(card, &QAbstractButton::clicked, this, [this, index] { choose(index); });
        m_cards.append(card);
    }
    auto* scroll = new FittedScrollArea(grid, dialogMaxWidth);
    scroll->setObjectName(QStringLiteral("unitCardsScrollArea"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    // The order of the pages counts: the grid is page 0 and shows first, the busy page added below
    // is page 1, which choose() opens by number.
    m_body->addWidget(scroll);

    auto* busyPage = new QWidget;
    busyPage->setObjectName(QStringLiteral("unitBusyPage"));
    auto* busyLayout = new QVBoxLayout(busyPage);
    m_spinner->setObjectName(QStringLiteral("unitBusySpinner"));
    // The spinner was made without a parent; the layout puts it under busyPage, which then owns
    // it.
    busyLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_body->addWidget(busyPage);
    layout->addWidget(m_body, 1);
}

// Also returns false for an index out of range and for a unit without an id, and changes nothing
// in those cases.
bool UnitSelectionDialog::choose(int index)
{
    // A unit is chosen once per opening, however many taps arrive.
    if (m_busy || index < 0 || index >= int(m_units.size()) || !m_units[size_t(index)].id)
        return false;
    // Set before anything else happens, so a second call arriving during the steps below is
    // refused. It is not set back: one dialog serves one choice.
    m_busy = true;
    if (m_selected >= 0 && m_selected < m_cards.size())
        m_cards[m_selected]->setSelected(false);
    m_selected = index;
    m_cards[index]->setSelected(true);
    m_body->setCurrentIndex(1);

    const qint64 unitId = *m_units[size_t(index)].id;
    // The id must be stored before changeUnit() runs, or its request would go out with the
    // previous unit.
    ApplicationController().setUnitId(unitId);
    // The request below already carries the chosen unit id in "X-Unit-Id".
    if (m_controller)
        m_controller->changeUnit(unitId);
    OverlayLayer::closeContaining(this);
    return true;
}

void UnitSelectionDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), dialogRadius, dialogRadius);
    painter.fillPath(card, Theme::surface);
    // The clip gives the header strip the card's rounded top corners. The header widget is a child
    // and is painted later, so its labels appear on top of the gradient. The strip takes its
    // height from the widget at each paint and so follows the layout.
    painter.setClipPath(card);
    const QRectF headerRect(0, 0, width(), m_header ? m_header->height() : 0);
    painter.fillRect(headerRect, Theme::brandGradient(headerRect));
}

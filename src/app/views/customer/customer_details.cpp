/*
 * Shows one customer in a dialog: personal data and loyalty progress on the left, up to six sales
 * and six network orders on the right. The constructor lays out the frame with a spinner and
 * starts fetch(), which stores the answer in m_customer and then calls build() to fill the
 * columns. Most fields go through the CustomerReading functions, which turn a missing one into a
 * fallback such as "-" or 0, so the widgets get ready text and numbers. A row's button opens the
 * sale with another request, or lists a network order's items from the Json already at hand.
 */
#include "app/views/customer/customer_details.h"

#include "app/controllers/sales_controller.h"
#include "app/models/date_read.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/elided_label.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/root_window.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString infoHeaderStyle
    = QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2);"
                     " border-top-left-radius: %3px; border-top-right-radius: %3px;");

// A missing key, a null and a map that isn't an object all give nullptr, so callers test one case
// and may pass list entries unchecked. The pointer leads into map and holds while map lives
// unchanged.
const Json* infoValue(const Json& map, const char* key)
{
    if (!map.is_object())
        return nullptr;
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}

TextStyle::Style infoStyle(int pixelSize = 13, bool bold = false, const QColor& colour = Theme::text)
{
    return {.pixelSize = pixelSize,
        .weight = TextStyle::weightOf(bold),
        .colour = colour,
        .css = QStringLiteral("background: transparent; border: none;"),
        .wrap = true};
}

// A section's title, with room above it.
TextStyle::Style infoSectionStyle()
{
    TextStyle::Style style = infoStyle(13, true, Theme::primary);
    style.margins = QMargins(0, 8, 0, 2);
    return style;
}

QWidget* infoRow(AppIcons::Icon icon, const QString& caption, const QString& value, const QString& name)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(10);
    auto* mark = new QLabel(row);
    mark->setPixmap(AppIcons::pixmap(icon, Theme::textMuted, 18));
    layout->addWidget(mark, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(TextStyle::label(caption, infoStyle(11, false, Theme::textMuted), row));
    QLabel* shown = TextStyle::label(value, infoStyle(13), row);
    shown->setObjectName(name);
    texts->addWidget(shown);
    layout->addLayout(texts, 1);
    return row;
}

// The band on top of the detail and of the items dialog.
QWidget* infoHeader(AppIcons::Icon icon, QLabel* title, QToolButton* close)
{
    // The caller makes title and close without a parent and keeps its pointers to them, to set the
    // text or connect the click; the band adopts both.
    auto* band = new QFrame;
    band->setObjectName(QStringLiteral("customerInfoHeader"));
    band->setAttribute(Qt::WA_StyledBackground);
    // The selector names the band because QLabel is a QFrame too: a bare QFrame rule would paint
    // the gradient again behind the icon. The inner arg() calls fill the colours, then the radius
    // of both top corners, and the result fills the outer %1.
    band->setStyleSheet(
        QStringLiteral("QFrame#customerInfoHeader { %1 }")
            .arg(infoHeaderStyle.arg(Theme::gradientStart.name(), Theme::primary.name()).arg(Theme::Radius::dialog)));
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(18, 12, 12, 12);
    auto* mark = new QLabel(band);
    mark->setPixmap(AppIcons::pixmap(icon, Qt::white, 22));
    layout->addWidget(mark);
    title->setParent(band);
    title->setStyleSheet(Theme::rule({}, {.text = Qt::white, .more = QStringLiteral("background: transparent;")}));
    QFont font = title->font();
    font.setPixelSize(17);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title, 1);
    close->setParent(band);
    close->setIcon(AppIcons::icon(AppIcons::Icon::Close, Qt::white, 20));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    layout->addWidget(close);
    return band;
}

// Keeps the order the back-end sent, without sorting: with count 6, a list of 9 gives its first 6
// and a list of 4 gives all 4. A missing field or one that isn't a list gives an empty vector,
// which the tables show as an empty box.
std::vector<Json> infoFirstEntries(const Json& map, const char* key, size_t count)
{
    std::vector<Json> entries;
    const Json* list = infoValue(map, key);
    if (!list || !list->is_array())
        return entries;
    for (const Json& entry : *list) {
        if (entries.size() == count)
            break;
        entries.push_back(entry);
    }
    return entries;
}

// A value shown as it is, untrimmed; "-" when missing.
QString infoRaw(const Json& map, const char* key)
{
    const Json* value = infoValue(map, key);
    return value ? json::textForm(*value) : QStringLiteral("-");
}

QWidget* infoEmptyBox(const QString& text, const QString& name)
{
    auto* box = new QFrame;
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(Theme::rule(
        QStringLiteral("QFrame#") + name, {.background = Theme::coolGrey100, .radius = Theme::Radius::field}));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 18, 16, 18);
    QLabel* label = TextStyle::label(text, infoStyle(13, false, Theme::textMuted), box);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return box;
}

// A bordered table: header texts with fixed widths (0 takes a share of the rest), then the rows. The shares
// are equal whatever their texts: a long name is elided in its share instead of widening the table.
QFrame* infoTable(const QString& name, const QStringList& headers, const QList<int>& widths)
{
    auto* table = new QFrame;
    table->setObjectName(name);
    table->setAttribute(Qt::WA_StyledBackground);
    table->setStyleSheet(Theme::card(QStringLiteral("QFrame#") + name, Qt::white, Theme::border, Theme::Radius::field));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // Made before the header labels so that it lies beneath them, as later siblings are stacked on
    // top. It fills row 0, so data rows start at 1.
    auto* band = new QFrame(table);
    band->setStyleSheet(Theme::rule({}, {.background = Theme::coolGrey100, .borderless = true, .radius = 0}));
    grid->addWidget(band, 0, 0, 1, int(headers.size()));
    // widths needs an entry for each header. With the sales table's 100, 0, 100, 44 the second
    // column takes what the 244 fixed pixels leave; with two zeros, as in the network table, two
    // columns halve the rest.
    for (int column = 0; column < headers.size(); ++column) {
        const bool share = widths.at(column) == 0;
        QLabel* header = share ? new ElidedLabel(headers.at(column), table) : new QLabel(headers.at(column), table);
        TextStyle::apply(header, infoStyle(12, true, Theme::textMuted));
        header->setContentsMargins(10, 8, 10, 8);
        grid->addWidget(header, 0, column);
        if (widths.at(column) > 0)
            grid->setColumnMinimumWidth(column, widths.at(column));
        // infoCell() reads this stretch later to tell a shared column from a fixed one, so 0 has
        // to mean fixed.
        grid->setColumnStretch(column, widths.at(column) > 0 ? 0 : 1);
    }
    return table;
}

// table must come from infoTable(), as the cast to its grid is unchecked. The column's stretch
// decides the label: a shared column elides its text, a fixed one gets a plain label, which can
// widen the column past its minimum.
void infoCell(QFrame* table, int row, int column, const QString& text, const QString& name = QString())
{
    auto* grid = static_cast<QGridLayout*>(table->layout());
    const bool share = grid->columnStretch(column) > 0;
    QLabel* cell = share ? new ElidedLabel(text, table) : new QLabel(text, table);
    TextStyle::apply(cell, infoStyle(13));
    cell->setWordWrap(false);
    cell->setContentsMargins(10, 8, 10, 8);
    // Appended at the end because infoStyle() asks for no border, and the later declaration wins
    // for the top edge. These edges side by side draw the line between rows.
    cell->setStyleSheet(
        cell->styleSheet() + QStringLiteral(" border-top: 1px solid %1;").arg(Theme::css(Theme::border)));
    if (!name.isEmpty())
        cell->setObjectName(name);
    grid->addWidget(cell, row, column);
}

QToolButton* infoRowButton(QFrame* table, int row, int column, AppIcons::Icon icon, const QString& name)
{
    auto* button = new QToolButton(table);
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(icon, Theme::primary, 18));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    static_cast<QGridLayout*>(table->layout())->addWidget(button, row, column, Qt::AlignCenter);
    return button;
}

} // namespace

// A missing, null or blank field reads as "-", and address(), initial() and leftColumn() compare
// with that text to decide what to show. A field stored as "-" therefore counts as missing too.
QString CustomerReading::text(const Json& map, const char* key)
{
    const Json* value = infoValue(map, key);
    if (!value)
        return QStringLiteral("-");
    const QString shown = json::textForm(*value).trimmed();
    return shown.isEmpty() ? QStringLiteral("-") : shown;
}

// Gives "-" for a missing or empty field, the local day for a readable time, and otherwise the
// text as written, so the user still sees what is stored.
QString CustomerReading::date(const Json& map, const char* key)
{
    const Json* value = infoValue(map, key);
    if (!value)
        return QStringLiteral("-");
    const QString written = json::textForm(*value);
    if (written.isEmpty())
        return QStringLiteral("-");
    // In "2024-03-05 14:30:00" the date fills positions 0 to 9 and the space at 10 becomes the ISO
    // T. A bare date has 10 characters, so the size test keeps at(10) inside the string.
    QString iso = written.trimmed();
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    // A zoned time is an instant: the front desk reads it by its local day.
    const std::optional<QDateTime> read = dates::parseIso(iso);
    if (!read || !read->isValid())
        return written;
    // Read at UTC-3, 2024-03-05T01:00:00Z is 22:00 of the day before, so the date shown is 4
    // March.
    return Format::date(read->toLocalTime().date());
}

// A missing field and one that isn't a number both end as zero, so a Total cell shows an amount
// instead of "-".
QString CustomerReading::money(const Json& map, const char* key)
{
    const Json* value = infoValue(map, key);
    const std::optional<double> amount = json::parseDecimal(value ? json::textForm(*value) : QStringLiteral("0"));
    return Format::money(amount.value_or(0.0));
}

// Cuts toward zero: 12.9 gives 12 and -2.7 gives -2. Text that isn't a number gives 0, so the
// loyalty card needs no case for missing counts.
qint64 CustomerReading::whole(const Json& map, const char* key)
{
    const QString shown = text(map, key);
    const std::optional<double> number = json::parseDecimal(shown);
    // qint64 ends near 9.223e18 and converting a larger double is undefined, so the limit sits a
    // little below that and anything from it on reads as 0.
    if (!number || std::fabs(*number) >= 9.2e18)
        return 0;
    return qint64(std::trunc(*number));
}

// The letters count in upper case only, the English words in any case: "M" and "Male" give
// Masculino, while "m" gives "-".
QString CustomerReading::gender(const Json& map)
{
    const QString value = text(map, "gender");
    if (value == QLatin1String("M") || value.compare(QLatin1String("male"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Masculino");
    if (value == QLatin1String("F") || value.compare(QLatin1String("female"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Feminino");
    return QStringLiteral("-");
}

// Missing parts are skipped, so no stray commas appear: address "Rua A", number 12 and state "SP"
// without a city give "Rua A, 12, SP". With all four missing the result is "-", and leftColumn()
// leaves the section out.
QString CustomerReading::address(const Json& map)
{
    QStringList parts;
    for (const char* key : {"address", "number", "city", "state"}) {
        const QString part = text(map, key);
        if (part != QLatin1String("-"))
            parts << part;
    }
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(", "));
}

// text() has already trimmed the name, so its first character isn't a space. Without a name, the C
// fills the circle.
QString CustomerReading::initial(const Json& map)
{
    const QString name = text(map, "name");
    return name == QLatin1String("-") ? QStringLiteral("C") : name.left(1).toUpper();
}

// Ten designs fill the bar: 7 give 0.7, 13 stay at 1 and a negative count stays at 0, so the
// result fits the progress bar's range.
double CustomerReading::courtesyFraction(qint64 designs) { return qBound(0.0, double(designs) / 10.0, 1.0); }

// The threshold of ten also stands in courtesyFraction() and loyaltyCard(); the three must change
// together, or bar, colour and text would disagree.
QString CustomerReading::courtesyText(qint64 designs)
{
    if (designs >= 10)
        return QStringLiteral("Cortesia disponível! (%1 acumulados)").arg(designs);
    // With 7 designs 3 are left and the word takes its s; with 9 only 1 is left and the s is
    // dropped. A count of -2 would leave 12 and is held at 10.
    const qint64 left = std::clamp<qint64>(10 - designs, 0, 10);
    return QStringLiteral("Faltam %1 design%2 para a cortesia")
        .arg(left)
        .arg(left == 1 ? QString() : QStringLiteral("s"));
}

// The title and both close buttons exist before any data arrives, so the dialog can be closed
// while the request is still running.
CustomerDetails::CustomerDetails(qint64 customerId, QWidget* parent)
    : DialogCard(DialogCardSetup::bare(QStringLiteral("customerInfoDialog"), 14, QMargins()), parent)
    , m_customerId(customerId)
    , m_title(new QLabel(QStringLiteral("Cliente")))
    , m_body(new QStackedWidget)
{
    m_title->setObjectName(QStringLiteral("customerInfoTitleLabel"));
    // The title later holds a stored name, and a QLabel left on automatic would render text that
    // looks like HTML as rich text.
    m_title->setTextFormat(Qt::PlainText);
    QVBoxLayout* layout = body();
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("customerInfoCloseButton"));
    layout->addWidget(infoHeader(AppIcons::Icon::Person, m_title, close));
    // The first page added to a QStackedWidget becomes its current one, so the spinner shows until
    // build() switches to the content.
    auto* spinner = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinner);
    spinnerLayout->addWidget(new BusySpinner(Theme::primary, 36, spinner), 0, Qt::AlignCenter);
    m_body->addWidget(spinner);
    layout->addWidget(m_body, 1);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 10, 16, 14);
    footer->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Fechar"), this);
    done->setObjectName(QStringLiteral("customerInfoFooterCloseButton"));
    done->setCursor(Qt::PointingHandCursor);
    done->setStyleSheet(Theme::outlinedButton(
        QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::medium, QStringLiteral("8px 22px")));
    footer->addWidget(done);
    layout->addLayout(footer);

    // Without a root window the size is worked out from 1200 by 800, giving 980 by 704. A window
    // 900 wide gives 860. The window is measured once, so resizing it later leaves the dialog as
    // it is.
    RootWindow* root = Navigator::instance().root();
    const QSize window = root ? root->size() : QSize(1200, 800);
    setFixedSize(qMin(980, window.width() - 40), int(window.height() * 0.88));
    connect(close, &QToolButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    connect(done, &QPushButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    fetch();
}

// The dialog is made without a parent and handed to the navigator, which returns its overlay
// layer; the close buttons find that layer through closeContaining().
OverlayLayer* CustomerDetails::show(qint64 customerId)
{
    return Navigator::instance().showDialog(new CustomerDetails(customerId));
}

// The coroutine gets its data as parameters, which are copied into its frame; captures would sit
// in the lambda object, a temporary that can be gone before the request answers. The QPointer
// turns null if the dialog is destroyed meanwhile.
void CustomerDetails::fetch()
{
    spawn([](QPointer<CustomerDetails> dialog, qint64 id) -> QCoro::Task<void> {
        Json customer = Json::object();
        try {
            customer = co_await ApiService::getCustomerById(id);
        } catch (...) {
            customer = Json::object(); // shown as the empty customer, without a message
        }
        // This check has to follow the co_await, because the dialog can be closed during it and
        // the lines below touch its members. An answer that isn't an object becomes an empty one,
        // as after a failure.
        if (!dialog)
            co_return;
        dialog->m_customer = customer.is_object() ? std::move(customer) : Json::object();
        dialog->m_loading = false;
        dialog->build();
    }(QPointer<CustomerDetails>(this), m_customerId));
}

// Needs m_customer to be set, since the columns read it while they are built. After a failed
// request it runs too: the rows then show "-", the points are zero and both tables become empty
// boxes.
void CustomerDetails::build()
{
    m_title->setText(CustomerReading::text(m_customer, "name"));
    auto* content = new QWidget;
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(leftColumn());
    auto* rule = new QFrame(content);
    rule->setFixedWidth(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::border)));
    columns->addWidget(rule);
    columns->addWidget(rightColumn(), 1);
    m_body->addWidget(content);
    m_body->setCurrentWidget(content);
}

// CPF, phone, birth date and gender keep their rows with "-" when missing, while e-mail, note and
// address are left out.
QWidget* CustomerDetails::leftColumn()
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("customerInfoLeftColumn"));
    // With a fixed width and no horizontal scrolling, long values rely on the word wrap from
    // infoStyle() and the column grows downwards.
    scroll->setFixedWidth(300);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("customerInfoLeft"));
    column->setStyleSheet(
        QStringLiteral("QWidget#customerInfoLeft { background: %1; }").arg(Theme::css(Theme::coolGrey50)));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(6);

    auto* who = new QHBoxLayout;
    QLabel* initial
        = TextStyle::label(CustomerReading::initial(m_customer), infoStyle(20, true, Theme::primary), column);
    initial->setObjectName(QStringLiteral("customerInfoInitialLabel"));
    const int initialSide = 52;
    initial->setFixedSize(initialSide, initialSide);
    initial->setAlignment(Qt::AlignCenter);
    // A radius of 26, half the side of 52, rounds the square into a circle.
    initial->setStyleSheet(
        Theme::rule({}, {.background = Theme::primaryAlpha30, .text = Theme::primary, .radius = initialSide / 2}));
    who->addWidget(initial);
    auto* names = new QVBoxLayout;
    QLabel* name = TextStyle::label(CustomerReading::text(m_customer, "name"), infoStyle(15, true), column);
    name->setObjectName(QStringLiteral("customerInfoNameLabel"));
    names->addWidget(name);
    const QString email = CustomerReading::text(m_customer, "email");
    if (email != QLatin1String("-")) {
        QLabel* mail = TextStyle::label(email, infoStyle(12, false, Theme::textMuted), column);
        mail->setObjectName(QStringLiteral("customerInfoEmailLabel"));
        names->addWidget(mail);
    }
    who->addLayout(names, 1);
    layout->addLayout(who);
    auto* rule = new QFrame(column);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::border)));
    layout->addSpacing(8);
    layout->addWidget(rule);
    layout->addSpacing(8);
    layout->addWidget(loyaltyCard());

    layout->addWidget(TextStyle::label(QStringLiteral("Dados Pessoais"), infoSectionStyle(), column));
    layout->addWidget(infoRow(AppIcons::Icon::Description, QStringLiteral("CPF"),
        CustomerReading::text(m_customer, "federal_tax_id"), QStringLiteral("customerCpfValue")));
    layout->addWidget(infoRow(AppIcons::Icon::Chat, QStringLiteral("Telefone"),
        CustomerReading::text(m_customer, "phone"), QStringLiteral("customerPhoneValue")));
    layout->addWidget(infoRow(AppIcons::Icon::Calendar, QStringLiteral("Nascimento"),
        CustomerReading::date(m_customer, "birthdate"), QStringLiteral("customerBirthdateValue")));
    layout->addWidget(infoRow(AppIcons::Icon::Person, QStringLiteral("Gênero"), CustomerReading::gender(m_customer),
        QStringLiteral("customerGenderValue")));
    const QString note = CustomerReading::text(m_customer, "note");
    if (note != QLatin1String("-"))
        layout->addWidget(
            infoRow(AppIcons::Icon::List, QStringLiteral("Anotações"), note, QStringLiteral("customerNoteValue")));
    // The CEP isn't part of address(); it has its own row, shown only when there is an address.
    const QString address = CustomerReading::address(m_customer);
    if (address != QLatin1String("-")) {
        layout->addWidget(TextStyle::label(QStringLiteral("Endereço"), infoSectionStyle(), column));
        layout->addWidget(infoRow(
            AppIcons::Icon::LocationPin, QStringLiteral("Endereço"), address, QStringLiteral("customerAddressValue")));
        const QString zip = CustomerReading::text(m_customer, "zip");
        if (zip != QLatin1String("-"))
            layout->addWidget(
                infoRow(AppIcons::Icon::LocationPin, QStringLiteral("CEP"), zip, QStringLiteral("customerZipValue")));
    }
    layout->addStretch(1);
    // Set last, since QScrollArea wants the widget's layout in place before setWidget(). The
    // scroll area then owns the column.
    scroll->setWidget(column);
    return scroll;
}

// Points and designs are separate counts: the chip shows balance, while the bar, the text and its
// colour follow design_count.
QWidget* CustomerDetails::loyaltyCard()
{
    const qint64 points = CustomerReading::whole(m_customer, "balance");
    const qint64 designs = CustomerReading::whole(m_customer, "design_count");
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("customerLoyaltyCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        Theme::card(QStringLiteral("QFrame#customerLoyaltyCard"), Qt::white, Theme::border, Theme::Radius::field));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* top = new QHBoxLayout;
    auto* star = new QLabel(card);
    star->setPixmap(AppIcons::pixmap(AppIcons::Icon::Coin, Theme::warning, 18));
    star->setStyleSheet(QStringLiteral("border: none;"));
    top->addWidget(star);
    top->addWidget(TextStyle::label(QStringLiteral("Fidelidade"), infoStyle(13, true), card), 1);
    QLabel* chip = TextStyle::label(
        QString::number(points) + QStringLiteral(" pontos"), infoStyle(12, true, Theme::primary), card);
    chip->setObjectName(QStringLiteral("customerPointsLabel"));
    chip->setWordWrap(false);
    chip->setStyleSheet(
        Theme::chip(Theme::primaryAlpha25, Theme::primary, Theme::Radius::field, QStringLiteral("2px 8px")));
    top->addWidget(chip);
    layout->addLayout(top);
    auto* bar = new QProgressBar(card);
    bar->setObjectName(QStringLiteral("customerCourtesyBar"));
    // QProgressBar holds whole numbers, so the fraction is scaled to thousandths: 7 designs give
    // 0.7 and a value of 700.
    bar->setRange(0, 1000);
    bar->setValue(int(std::lround(CustomerReading::courtesyFraction(designs) * 1000)));
    bar->setTextVisible(false);
    const int barHeight = 6;
    bar->setFixedHeight(barHeight);
    bar->setStyleSheet(Theme::rule(QStringLiteral("QProgressBar"),
                           {.background = Theme::border, .borderless = true, .radius = barHeight / 2})
        + Theme::rule(QStringLiteral(" QProgressBar::chunk"), {.background = Theme::success, .radius = barHeight / 2}));
    layout->addWidget(bar);
    const bool ready = designs >= 10;
    QLabel* courtesy = TextStyle::label(
        CustomerReading::courtesyText(designs), infoStyle(12, ready, ready ? Theme::success : Theme::textMuted), card);
    courtesy->setObjectName(QStringLiteral("customerCourtesyLabel"));
    layout->addWidget(courtesy);
    return card;
}

QWidget* CustomerDetails::rightColumn()
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    // The tables fit the column's width (their names elided), so it only scrolls down.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(18, 12, 18, 18);
    layout->setSpacing(8);
    layout->addWidget(
        TextStyle::label(QStringLiteral("Últimos atendimentos nesta unidade"), infoSectionStyle(), column));
    layout->addWidget(salesTable());
    layout->addSpacing(8);
    layout->addWidget(TextStyle::label(QStringLiteral("Últimos atendimentos na rede"), infoSectionStyle(), column));
    layout->addWidget(networkTable());
    layout->addStretch(1);
    scroll->setWidget(column);
    return scroll;
}

QWidget* CustomerDetails::salesTable()
{
    const std::vector<Json> sales = infoFirstEntries(m_customer, "sales", 6);
    if (sales.empty())
        return infoEmptyBox(QStringLiteral("Nenhum atendimento registrado"), QStringLiteral("customerSalesEmpty"));
    QFrame* table = infoTable(QStringLiteral("customerSalesTable"),
        {QStringLiteral("Data"), QStringLiteral("Profissional"), QStringLiteral("Total"), QString()},
        {100, 0, 100, 44});
    int row = 1;
    for (const Json& entry : sales) {
        infoCell(table, row, 0, CustomerReading::date(entry, "created_at"), QStringLiteral("customerSaleDateLabel"));
        infoCell(table, row, 1, infoRaw(entry, "professional_name"));
        infoCell(table, row, 2, CustomerReading::money(entry, "total"));
        QToolButton* eye = infoRowButton(table, row, 3, AppIcons::Icon::Eye, QStringLiteral("customerSaleEyeButton"));
        // entry is captured by value because the vector of sales is gone once salesTable()
        // returns, before a click can come. With this as context, the connection ends with the
        // dialog.
        connect(eye, &QToolButton::clicked, this, [this, entry] { openSale(entry); });
        ++row;
    }
    return table;
}

void CustomerDetails::openSale(Json entry)
{
    spawn([](QPointer<CustomerDetails> dialog, Json sale) -> QCoro::Task<void> {
        const std::optional<double> id = json::parseDecimal(CustomerReading::text(sale, "id"));
        // Stricter than whole(), which would turn 12.5 into 12 or a missing id into 0 and so ask
        // for another sale. The exception leaves the coroutine before a request is made, and one
        // from saleShow() leaves it the same way.
        if (!id || *id != std::trunc(*id) || std::fabs(*id) >= 9.2e18)
            throw std::runtime_error("Venda sem identificador válido.");
        Sale loaded = co_await ApiService::saleShow(qint64(*id));
        // If the dialog was closed during the wait, the sale is dropped instead of opening over
        // whatever is shown by then.
        if (!dialog)
            co_return;
        SalesController::showSaleDetails(std::move(loaded));
    }(QPointer<CustomerDetails>(this), std::move(entry)));
}

// Built like salesTable(), but the day comes from order_date and a second shared column holds the
// unit.
QWidget* CustomerDetails::networkTable()
{
    const std::vector<Json> orders = infoFirstEntries(m_customer, "orders", 6);
    if (orders.empty())
        return infoEmptyBox(QStringLiteral("Nenhum atendimento na rede"), QStringLiteral("customerOrdersEmpty"));
    QFrame* table = infoTable(QStringLiteral("customerOrdersTable"),
        {QStringLiteral("Data"), QStringLiteral("Unidade"), QStringLiteral("Profissional"), QStringLiteral("Total"),
            QString()},
        {100, 0, 0, 100, 44});
    int row = 1;
    for (const Json& entry : orders) {
        infoCell(table, row, 0, CustomerReading::date(entry, "order_date"));
        infoCell(table, row, 1, infoRaw(entry, "unit_name"));
        infoCell(table, row, 2, infoRaw(entry, "professional_name"));
        infoCell(table, row, 3, CustomerReading::money(entry, "total"));
        QToolButton* items
            = infoRowButton(table, row, 4, AppIcons::Icon::List, QStringLiteral("customerOrderItemsButton"));
        // The order's items are already in the captured copy, so the click makes no request and
        // the lambda needs no this; passing it as context still ends the connection with the
        // dialog.
        connect(items, &QToolButton::clicked, this, [entry] { showTabItems(entry); });
        ++row;
    }
    return table;
}

// The texts are copied into labels before this returns, so order needn't outlive the call.
OverlayLayer* CustomerDetails::showTabItems(const Json& order)
{
    auto* dialog = new DialogCard(DialogCardSetup::bare(QStringLiteral("orderItemsDialog"), 14, QMargins(0, 0, 0, 12)));
    // The width is fixed, but the height may follow the items up to 400; a longer list scrolls
    // between the header and the button.
    dialog->setFixedWidth(360);
    dialog->setMaximumHeight(400);
    QVBoxLayout* layout = dialog->body();
    // A spacing of -1 makes a box layout fall back to the inherited or the style's default
    // spacing.
    layout->setSpacing(-1);
    auto* title = new QLabel(QStringLiteral("Itens do atendimento"));
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("orderItemsCloseButton"));
    layout->addWidget(infoHeader(AppIcons::Icon::List, title, close));
    const Json* items = infoValue(order, "order_items");
    auto* list = new QWidget;
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(16, 8, 16, 8);
    // A missing field, one that isn't a list and an empty list all end in the same text. The
    // pointer is tested before it is followed.
    if (!items || !items->is_array() || items->empty()) {
        QLabel* none = TextStyle::label(QStringLiteral("Sem itens"), infoStyle(13, false, Theme::textMuted), list);
        none->setObjectName(QStringLiteral("orderItemsEmptyLabel"));
        lines->addWidget(none);
    } else {
        // The flag puts a rule before each item except the first, so 3 items get 2 rules and none
        // trails at the end.
        bool first = true;
        for (const Json& item : *items) {
            if (!first) {
                auto* rule = new QFrame(list);
                rule->setFixedHeight(1);
                rule->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::border)));
                lines->addWidget(rule);
            }
            first = false;
            // Read with infoValue() instead of text(), so a missing description leaves an empty
            // line rather than "-", and spaces around a description are kept.
            const Json* description = infoValue(item, "description");
            QLabel* line = TextStyle::label(description ? json::textForm(*description) : QString(), infoStyle(), list);
            line->setObjectName(QStringLiteral("orderItemLabel"));
            lines->addWidget(line);
        }
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    lines->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    auto* done = new QPushButton(QStringLiteral("Fechar"), dialog);
    done->setObjectName(QStringLiteral("orderItemsFooterCloseButton"));
    done->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::medium,
        QStringLiteral("8px"), {}, QStringLiteral("margin: 0 16px;")));
    layout->addWidget(done);
    // As the context object, dialog ends both connections when it is destroyed, so the captured
    // pointer isn't used after that.
    QObject::connect(close, &QToolButton::clicked, dialog, [dialog] { OverlayLayer::closeContaining(dialog); });
    QObject::connect(done, &QPushButton::clicked, dialog, [dialog] { OverlayLayer::closeContaining(dialog); });
    return Navigator::instance().showDialog(dialog);
}

/*
 * Opens the customer form over a fake back-end and checks it from the outside: what it shows, what
 * it refuses and which requests it sends. A submit goes through field checks, then the CPF check,
 * the phone check, the save and, for a new customer, a GET of the saved record. The tests follow
 * that path and stop or break it at different points. They use openForm() where the form itself is
 * enough, and CustomerForm::open() with keepOutcome() where the result handed to the caller
 * matters. init() points the API and the CEP host at the fake back-end.
 */
#include "app/controllers/customer_controller.h"
#include "app/views/customer/customer_form.h"
#include "platform/app_settings.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/input_mask.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/api_core.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

using GuiHelpers::layersWith;

namespace {

using Outcome = std::shared_ptr<std::optional<std::optional<Json>>>;

// The outer optional tells whether the form's task has ended, the inner one whether it gave a
// customer: a cancelled form ends as an outer value holding an empty inner one. Both parameters
// are taken by value so that the coroutine keeps the task and the shared outcome alive while it
// waits.
QCoro::Task<void> keepOutcome(QCoro::Task<std::optional<Json>> task, Outcome outcome)
{
    *outcome = co_await std::move(task);
}

// The last two digits are the check digits. The first ten digits weighted 11 down to 2 add up to
// 347, which leaves 6 when divided by 11, and 11 - 6 gives the final 5. The same number ending in
// 4, as in one row below, is therefore invalid.
const QString validCpf = QStringLiteral("52998224725");

// Looks at each widget of one objectName as it is shown: a card that closes itself after a few milliseconds is
// seen whatever the machine's load.
class ShowWatch : public QObject {
public:
    ShowWatch(QString name, std::function<void(QWidget*)> look)
        : m_name(std::move(name))
        , m_look(std::move(look))
    {
        // A filter on the application object sees the events of the program's widgets, including
        // those created later. It is removed when this object is destroyed.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A QWindow gets show events too, so isWidgetType() has to be tested before the cast. The
        // callback runs before the widget itself handles the event.
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == m_name)
            m_look(static_cast<QWidget*>(watched));
        // False passes the event on; true would keep it from the widget.
        return false;
    }

private:
    QString m_name;
    std::function<void(QWidget*)> m_look;
};

} // namespace

class TestCustomerForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs these slots in the order declared, with init() and cleanup() around each data
    // row as well as each plain test. A slot ending in _data fills the table for the slot of the
    // same name.
    void init();
    void cleanup();

    void titleAndButtonFollowTheRecord_data();
    void titleAndButtonFollowTheRecord();
    void masksFormatWhatIsTyped_data();
    void masksFormatWhatIsTyped();
    void checksRunOnSubmit_data();
    void checksRunOnSubmit();
    void newCustomerSendsDigitsAndDefaultsAndReturnsTheSavedCustomer();
    void unconfirmedSaveLooksTheCustomerUp_data();
    void unconfirmedSaveLooksTheCustomerUp();
    void takenCpfBlocksTheSaveAndSelectsTheCpf();
    void takenPhoneAsksBeforeSaving_data();
    void takenPhoneAsksBeforeSaving();
    void saveErrorsAreFlattenedToLines_data();
    void saveErrorsAreFlattenedToLines();
    void loadedValuesAreShownAsTheFormShowsThem_data();
    void loadedValuesAreShownAsTheFormShowsThem();
    void editingWithoutTouchingCpfAndPhoneSavesAllValuesWithoutChecks();
    void closedFormHandsBackItsResultWhenDeletedAtOnce();
    void doubleClickSendsOneSave();
    void closingDuringTheChecksSendsNoSave_data();
    void closingDuringTheChecksSendsNoSave();
    void failedLoadKeepsSavingDisabled();
    void cepLookup_data();
    void cepLookup();
    void missingCepHostIsNamedOnACard();
    void screenshots();

private:
    // Opens the form without a result to wait for and returns it once its own record and the two
    // channels have arrived. A timeout gives a warning and the form is still returned; null means
    // that no layer opened or that its content is another kind of widget.
    CustomerForm* openForm(std::optional<Customer> customer = std::nullopt, bool cpfRequired = true)
    {
        OverlayLayer* layer = CustomerForm::showDialog(std::move(customer), cpfRequired);
        auto* form = layer ? qobject_cast<CustomerForm*>(layer->content()) : nullptr;
        if (form)
            watchModels(form);
        // The channels' reply too, so that none is still on its way when the test ends.
        if (form
            && !QTest::qWaitFor([form] { return !form->isLoading() && combo(form, "customerChannel")->count() == 2; },
                TestWaits::limitMs))
            qWarning("the form is still loading");
        return form;
    }
    // The choice lists' models, the channels' before the back-end fills it.
    static void watchModels(QWidget* form)
    {
        for (const char* name : {"customerGender", "customerChannel", "customerCountry"}) {
            // The box owns the tester, so both end with the form. A missing list is a warning here
            // rather than a failure.
            if (QComboBox* box = combo(form, name))
                new QAbstractItemModelTester(box->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, box);
            else
                qWarning("no choice list %s", name);
        }
    }
    static QLineEdit* edit(QWidget* form, const char* name)
    {
        // The names passed around are the stems of object names: "customerCpf" finds
        // "customerCpfLineEdit" here and "customerCpfErrorLabel" in error().
        return form->findChild<QLineEdit*>(QString::fromLatin1(name) + QStringLiteral("LineEdit"));
    }
    static QComboBox* combo(QWidget* form, const char* name)
    {
        return form->findChild<QComboBox*>(QString::fromLatin1(name) + QStringLiteral("ComboBox"));
    }
    static QString error(QWidget* form, const char* name)
    {
        auto* label = form->findChild<QLabel*>(QString::fromLatin1(name) + QStringLiteral("ErrorLabel"));
        // isVisibleTo() asks whether the label would show within the form, whatever the state of
        // the window above it. A hidden label gives an empty string like a missing one, so empty
        // means that no message is shown.
        return label && label->isVisibleTo(form) ? label->text() : QString();
    }
    static QPushButton* submitButton(QWidget* form)
    {
        return form->findChild<QPushButton*>(QStringLiteral("customerFormSubmitButton"));
    }
    static void type(QWidget* form, const char* name, const QString& text)
    {
        QLineEdit* e = edit(form, name);
        e->setFocus();
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        // "Ana" goes in key by key, so that a mask works on the text as it grows; "Praça da Sé" is
        // inserted in one piece.
        if (ascii)
            QTest::keyClicks(e, text);
        else
            e->insert(text); // key clicks take ASCII only
    }
    static QString errorCardText(const QString& title)
    {
        // The first card with this title gives its message; none gives an empty string. Tests
        // therefore use it both to wait for a card and to show that there is none.
        for (OverlayLayer* layer : layersWith(QStringLiteral("errorCard"))) {
            auto* t = layer->findChild<QLabel*>(QStringLiteral("errorCardTitleLabel"));
            if (t && t->text() == title)
                return layer->findChild<QLabel*>(QStringLiteral("errorCardMessageLabel"))->text();
        }
        return QString();
    }
    QList<FakeBackend::Request> sent(const QByteArray& method, const QString& path) const
    {
        return m_fx->backend.requestsTo(method, path);
    }
    // Sets what a POST of a customer gets. A 422 keeps the form open, and a 200 with an id lets it
    // go on to load that customer, so the choice decides whether a test still has a form to look
    // at.
    void saveAnswers(int status, const Json& body)
    {
        m_fx->backend.on("POST", QStringLiteral("/customers"), FakeBackend::Reply(status, json::dump(body)));
    }
    // Sets both duplicate checks at once. Some tests call it again after init() has set both to
    // false, and they count on the later replies taking the place of the earlier ones.
    void checksAnswer(bool cpfTaken, bool phoneTaken)
    {
        m_fx->backend.onJson(
            "GET", QStringLiteral("/customers/check_federal_tax_id"), 200, {{"customer_exists", cpfTaken}});
        m_fx->backend.onJson("GET", QStringLiteral("/customers/check_phone"), 200, {{"customer_exists", phoneTaken}});
    }

    // The back-end has to outlive the window, so cleanup() deletes m_root before it resets this.
    std::unique_ptr<BackendFixture> m_fx;
    QPointer<RootWindow> m_root;
    // AppSettings is shared by the process: init() keeps the original host here before overwriting
    // it, and cleanup() puts it back.
    QString m_savedCepHost;
};

void TestCustomerForm::init()
{
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok-c"), 3);
    shortenTimings();
    m_root = GuiHelpers::showRoot();
    ApiCore::api = m_fx->backend.apiUrl();
    m_savedCepHost = AppSettings::current().cepHost;
    // The lookup asks for /ws/<CEP>/json/ at the root of the fake server, so it needs rootUrl()
    // and not apiUrl().
    AppSettings::current().cepHost = m_fx->backend.rootUrl();
    // openForm() waits for two channels, so a change in their number has to be made there too.
    m_fx->backend.onJson("GET", QStringLiteral("/channels"), 200,
        {{"channels", {{{"id", 1}, {"name", "Instagram"}}, {{"id", 2}, {"name", "Indicação"}}}}});
    // By default neither the CPF nor the phone is taken, and a valid submit goes through to the
    // save.
    checksAnswer(false, false);
}

void TestCustomerForm::cleanup()
{
    // An open form goes with the window, before its host setting changes, its back-end stops and
    // its controllers are cleared. The QPointer is null if the window is already gone, and
    // deleting null does nothing.
    delete m_root;
    AppSettings::current().cepHost = m_savedCepHost;
    m_fx.reset();
    ControllerRegistry::instance().clearForTests();
}

void TestCustomerForm::titleAndButtonFollowTheRecord_data()
{
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<bool>("withId");
    QTest::addColumn<bool>("cpfRequired");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("cpfLabel");
    QTest::newRow("new") << false << false << true << "Novo Cliente"
                         << "Cadastrar Cliente"
                         << "CPF*";
    QTest::newRow("new, CPF optional") << false << false << false << "Novo Cliente"
                                       << "Cadastrar Cliente"
                                       << "CPF";
    // A record with no id still counts as editing for the title and the button, but there is
    // nothing to load: the test expects no GET for it.
    QTest::newRow("record without id") << true << false << true << "Editar Cliente"
                                       << "Salvar Alterações"
                                       << "CPF*";
    QTest::newRow("record with id") << true << true << false << "Editar Cliente"
                                    << "Salvar Alterações"
                                    << "CPF";
}

void TestCustomerForm::titleAndButtonFollowTheRecord()
{
    QFETCH(bool, withRecord);
    QFETCH(bool, withId);
    QFETCH(bool, cpfRequired);
    QFETCH(QString, title);
    QFETCH(QString, button);
    QFETCH(QString, cpfLabel);
    m_fx->backend.onJson("GET", QStringLiteral("/customers/5"), 200, {{"customer", {{"id", 5}, {"name", "Ana"}}}});
    std::optional<Customer> record;
    if (withRecord) {
        record = Customer();
        record->name = QStringLiteral("Ana");
        if (withId)
            record->id = 5;
    }
    CustomerForm* form = openForm(record, cpfRequired);
    QVERIFY(form);
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("customerFormTitleLabel"))->text(), title);
    QCOMPARE(submitButton(form)->text(), button);
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("customerCpfLabel"))->text(), cpfLabel);
    // Without an id the name can come just from the record passed in, since no request is made for
    // it.
    QCOMPARE(edit(form, "customerName")->text(), withRecord ? QStringLiteral("Ana") : QString());
    QCOMPARE(sent("GET", QStringLiteral("/customers/5")).size(), withId ? 1 : 0);
    QTRY_COMPARE(combo(form, "customerChannel")->count(), 2);
    QCOMPARE(combo(form, "customerChannel")->itemText(1), QStringLiteral("Indicação"));

    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("customerFormCancelButton")), Qt::LeftButton);
    QTRY_VERIFY(layersWith(QStringLiteral("customerForm")).isEmpty());
}

void TestCustomerForm::masksFormatWhatIsTyped_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("shown");
    // Twelve digits are typed and eleven fit, so the last 1 is dropped.
    QTest::newRow("cpf") << "customerCpf"
                         << "529982247251" << 0 << "529.982.247-25";
    QTest::newRow("cpf, letters ignored") << "customerCpf"
                                          << "52a99" << 0 << "529.9";
    QTest::newRow("phone") << "customerPhone"
                           << "11987654321" << 0 << "(11) 98765-4321";
    // The five digits first show as "(11) 987", and one backspace takes the 7.
    QTest::newRow("phone, backspace over a digit") << "customerPhone"
                                                   << "11987" << 1 << "(11) 98";
    // Mask characters cost no keystroke of their own: "119" loses two digits in two backspaces,
    // and the closing bracket and the blank go with them.
    QTest::newRow("phone, back to one digit") << "customerPhone"
                                              << "119" << 2 << "(1";
    QTest::newRow("birth date") << "customerBirthdate"
                                << "05011990" << 0 << "05/01/1990";
    QTest::newRow("cep") << "customerCep"
                         << "01001000" << 0 << "01001-000";
}

void TestCustomerForm::masksFormatWhatIsTyped()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(QString, shown);
    CustomerForm* form = openForm();
    QVERIFY(form);
    QLineEdit* e = form->findChild<QLineEdit*>(field + QStringLiteral("LineEdit"));
    e->setFocus();
    QTest::keyClicks(e, typed);
    // The backspaces come after the whole text, so they start from the formatted value with the
    // cursor at its end.
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(e, Qt::Key_Backspace);
    QCOMPARE(e->text(), shown);
    // The mask rewrites the text, which can move the cursor; anywhere but at the end, the next
    // digit typed would land in the wrong place.
    QCOMPARE(e->cursorPosition(), int(shown.size()));
}

void TestCustomerForm::checksRunOnSubmit_data()
{
    QTest::addColumn<bool>("cpfRequired");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QStringList>("messages"); // name, CPF, e-mail, phone
    QTest::addColumn<bool>("taxIdChecked");

    // An empty string is what error() gives for a field with no message.
    const QString ok;
    const QString required = QStringLiteral("Campo obrigatório");
    QTest::newRow("CPF required and empty") << true << "Ana"
                                            << ""
                                            << ""
                                            << "11987654321" << QStringList {ok, required, ok, ok} << false;
    // Equal digits pass the check-digit sum, so they need a rule of their own: nine ones weighted
    // 10 down to 2 add up to 54, which leaves 10 when divided by 11, and 11 - 10 is the 1 that
    // stands there.
    QTest::newRow("CPF of equal digits") << true << "Ana"
                                         << "11111111111"
                                         << ""
                                         << "11987654321" << QStringList {ok, QStringLiteral("CPF inválido"), ok, ok}
                                         << false;
    // An optional CPF is still checked once something is typed.
    QTest::newRow("CPF with a wrong check digit")
        << false << "Ana"
        << "52998224724"
        << ""
        << "11987654321" << QStringList {ok, QStringLiteral("CPF inválido"), ok, ok} << false;
    QTest::newRow("e-mail without @") << true << "Ana" << validCpf << "abc"
                                      << "11987654321" << QStringList {ok, ok, QStringLiteral("E-mail inválido"), ok}
                                      << false;
    QTest::newRow("name and phone empty") << true << "" << validCpf << ""
                                          << "" << QStringList {required, ok, ok, required} << false;
    // With no CPF there is nothing to look up, so the tax id check is skipped while the phone
    // check still runs.
    QTest::newRow("CPF not required and empty") << false << "Ana"
                                                << ""
                                                << ""
                                                << "11987654321" << QStringList {ok, ok, ok, ok} << false;
    // A name of blanks, an e-mail with blanks around it and a three-digit phone pass the checks,
    // and name and e-mail are sent as typed, without trimming.
    QTest::newRow("blank name, e-mail with blanks, partial phone") << true << "   " << validCpf << " ana@ex.com "
                                                                   << "119" << QStringList {ok, ok, ok, ok} << true;
}

void TestCustomerForm::checksRunOnSubmit()
{
    QFETCH(bool, cpfRequired);
    QFETCH(QString, name);
    QFETCH(QString, cpf);
    QFETCH(QString, email);
    QFETCH(QString, phone);
    QFETCH(QStringList, messages);
    QFETCH(bool, taxIdChecked);
    // A refused save keeps the form open.
    saveAnswers(422, {{"messages", "recusado"}});
    CustomerForm* form = openForm(std::nullopt, cpfRequired);
    QVERIFY(form);
    type(form, "customerName", name);
    type(form, "customerCpf", cpf);
    type(form, "customerEmail", email);
    type(form, "customerPhone", phone);
    QCOMPARE(error(form, "customerCpf"), QString()); // nothing is checked while typing

    QTest::mouseClick(submitButton(form), Qt::LeftButton);
    // Read without waiting: the messages have to be there when the click returns.
    QCOMPARE(error(form, "customerName"), messages.at(0));
    QCOMPARE(error(form, "customerCpf"), messages.at(1));
    QCOMPARE(error(form, "customerEmail"), messages.at(2));
    QCOMPARE(error(form, "customerPhone"), messages.at(3));

    const bool valid = messages.join(QString()).isEmpty();
    if (!valid) {
        // The checks and the save start at once on a valid submit; none has.
        QVERIFY(!form->isSaving());
        QVERIFY(submitButton(form)->isEnabled());
        QVERIFY(sent("GET", QStringLiteral("/customers/check_federal_tax_id")).isEmpty());
        QVERIFY(sent("GET", QStringLiteral("/customers/check_phone")).isEmpty());
        QVERIFY(sent("POST", QStringLiteral("/customers")).isEmpty());
        return;
    }
    QTRY_COMPARE(sent("POST", QStringLiteral("/customers")).size(), 1);
    const Json body = sent("POST", QStringLiteral("/customers")).first().json->at("customer");
    QCOMPARE(json::textForm(body.at("name")), name);
    QCOMPARE(json::textForm(body.at("email")), email);
    // The body carries digits although the field shows the mask: "529.982.247-25" goes out as
    // "52998224725".
    QCOMPARE(json::textForm(body.at("federal_tax_id")), InputMask::digitsOf(cpf));
    QCOMPARE(json::textForm(body.at("phone")), phone);
    QCOMPARE(sent("GET", QStringLiteral("/customers/check_federal_tax_id")).size(), taxIdChecked ? 1 : 0);
    QCOMPARE(sent("GET", QStringLiteral("/customers/check_phone")).size(), 1);
    // Waiting for the button lets the refusal arrive and be handled before cleanup() takes the
    // window down.
    QTRY_VERIFY(submitButton(form)->isEnabled());
}

void TestCustomerForm::newCustomerSendsDigitsAndDefaultsAndReturnsTheSavedCustomer()
{
    // The POST answers with the id alone; the form then fetches /customers/77, and this full
    // record is what the caller must get.
    const Json saved {{"id", 77}, {"name", "Maria Souza"}, {"phone", "11987654321"}};
    saveAnswers(200, {{"id", 77}});
    // What the success card said, and whether the form still counted as saving under it, when it showed.
    QStringList cardTexts;
    // Three states: empty if the card did not show or showed with no form under it, otherwise
    // whether the submit button was disabled at that moment.
    std::optional<bool> savingUnderTheCard;
    // Declared after the two variables its callback writes to, so it is destroyed first and can't
    // write to them once they are gone.
    ShowWatch cards(QStringLiteral("successCard"), [&](QWidget* card) {
        auto* label = card->findChild<QLabel*>(QStringLiteral("successCardLabel"));
        cardTexts << (label ? label->text() : QStringLiteral("<no label>"));
        const QList<OverlayLayer*> forms = layersWith(QStringLiteral("customerForm"));
        if (!forms.isEmpty())
            savingUnderTheCard = !submitButton(forms.first()->content())->isEnabled();
    });
    m_fx->backend.onJson("GET", QStringLiteral("/customers/77"), 200, {{"customer", saved}});
    auto outcome = std::make_shared<std::optional<std::optional<Json>>>();
    spawn(keepOutcome(CustomerForm::open(std::nullopt, true), outcome));
    // Read straight after spawn(): the coroutine runs up to its first real wait, and the dialog
    // has to be open by then.
    QList<OverlayLayer*> layers = layersWith(QStringLiteral("customerForm"));
    QCOMPARE(layers.size(), 1);
    auto* form = qobject_cast<CustomerForm*>(layers.first()->content());
    QTRY_VERIFY(!form->isLoading());
    QTRY_COMPARE(combo(form, "customerChannel")->count(), 2);
    QCOMPARE(QApplication::focusWidget(), edit(form, "customerName"));

    type(form, "customerName", QStringLiteral("Maria Souza"));
    type(form, "customerCpf", validCpf);
    type(form, "customerEmail", QStringLiteral("maria@ex.com"));
    type(form, "customerPhone", QStringLiteral("11987654321"));
    type(form, "customerBirthdate", QStringLiteral("05011990"));
    combo(form, "customerChannel")->setFocus();
    QTest::keyClick(combo(form, "customerChannel"), Qt::Key_Down); // the first channel
    QVERIFY(combo(form, "customerChannel")->currentIndex() >= 0);
    // The channel's id is kept as item data and read as text; the body has to carry this value,
    // not the name on show.
    const QString channelId = combo(form, "customerChannel")->currentData().toString();
    form->findChild<QPlainTextEdit*>(QStringLiteral("customerNotePlainTextEdit"))->setPlainText(QStringLiteral("VIP"));
    type(form, "customerCep", QStringLiteral("01001000"));
    type(form, "customerAddress", QStringLiteral("Praça da Sé"));
    type(form, "customerNumber", QStringLiteral("x")); // refused: the number takes digits only
    QCOMPARE(edit(form, "customerNumber")->text(), QString());
    QTest::mouseClick(submitButton(form), Qt::LeftButton);

    QTRY_COMPARE(sent("POST", QStringLiteral("/customers")).size(), 1);
    // Fields left alone are sent too: an empty number as 0, no chosen gender as "O", the others as
    // empty texts. Phone, CEP and CPF lose their masks, while the birth date keeps its slashes.
    // The key "neirborhood" must stay spelled like this, since the whole body is compared.
    const Json expected {{"customer",
        {{"name", "Maria Souza"}, {"phone", "11987654321"}, {"email", "maria@ex.com"}, {"zip", "01001000"},
            {"address", "Praça da Sé"}, {"city", ""}, {"country", ""}, {"state", ""}, {"neirborhood", ""},
            {"number", 0}, {"gender", "O"}, {"birthdate", "05/01/1990"}, {"complement", ""},
            {"federal_tax_id", validCpf.toStdString()}, {"channel_id", channelId.toStdString()}, {"note", "VIP"}}}};
    QCOMPARE(*sent("POST", QStringLiteral("/customers")).first().json, expected);
    QCOMPARE(channelId, QStringLiteral("1"));
    QCOMPARE(sent("GET", QStringLiteral("/customers/check_federal_tax_id"))
                 .first()
                 .queryValue(QStringLiteral("federal_tax_id")),
        validCpf);
    QCOMPARE(sent("GET", QStringLiteral("/customers/check_phone")).first().queryValue(QStringLiteral("phone")),
        QStringLiteral("11987654321"));

    // The caller gets its result after the success card, so by now both the card and the form have
    // to be gone.
    QTRY_VERIFY(outcome->has_value());
    QCOMPARE(cardTexts, QStringList {QStringLiteral("Cadastro concluído com sucesso!")});
    QCOMPARE(savingUnderTheCard, std::optional<bool>(true)); // still saving behind the card
    QCOMPARE(**outcome, std::optional<Json>(saved));
    QVERIFY(layersWith(QStringLiteral("successCard")).isEmpty());
    QVERIFY(layersWith(QStringLiteral("customerForm")).isEmpty());
}

void TestCustomerForm::unconfirmedSaveLooksTheCustomerUp_data()
{
    // In these three cases the form can't tell whether the customer was stored: no reply, a 502,
    // or a 201 with an empty body that names no id.
    QTest::addColumn<int>("status"); // 0: the connection dropped with no reply
    QTest::addColumn<bool>("stored"); // the search by the CPF typed finds the customer
    QTest::newRow("no reply, stored") << 0 << true;
    QTest::newRow("502, not stored") << 502 << false;
    QTest::newRow("201, not stored") << 201 << false;
}

void TestCustomerForm::unconfirmedSaveLooksTheCustomerUp()
{
    QFETCH(int, status);
    QFETCH(bool, stored);
    // Told "Não foi possível realizar o cadastro!", the operator would save a customer the back-end may have stored.
    FakeBackend::Reply reply(status, QByteArray());
    reply.drop = status == 0;
    m_fx->backend.on("POST", QStringLiteral("/customers"), reply);
    const Json saved {{"id", 78}, {"name", "Maria Souza"}, {"federal_tax_id", validCpf.toStdString()}};
    // The search by CPF decides the outcome: a match counts as a completed save and is loaded by
    // its id 78, while an empty list leaves the save unconfirmed.
    m_fx->backend.onJson(
        "GET", QStringLiteral("/customers"), 200, {{"customers", stored ? Json::array({saved}) : Json::array()}});
    m_fx->backend.onJson("GET", QStringLiteral("/customers/78"), 200, {{"customer", saved}});
    auto outcome = std::make_shared<std::optional<std::optional<Json>>>();
    spawn(keepOutcome(CustomerForm::open(std::nullopt, true), outcome));
    auto* form = qobject_cast<CustomerForm*>(layersWith(QStringLiteral("customerForm")).first()->content());
    QTRY_VERIFY(!form->isLoading());
    type(form, "customerName", QStringLiteral("Maria Souza"));
    type(form, "customerCpf", validCpf);
    type(form, "customerPhone", QStringLiteral("11987654321"));
    QTest::mouseClick(submitButton(form), Qt::LeftButton);

    // A customer found by the search ends the form as an ordinary success would, with no error
    // card shown.
    if (stored) {
        QTRY_VERIFY(outcome->has_value());
        QCOMPARE(**outcome, std::optional<Json>(saved));
        QVERIFY(layersWith(QStringLiteral("errorCard")).isEmpty());
    } else {
        QTRY_VERIFY(!errorCardText(QStringLiteral("Cadastro não confirmado")).isEmpty());
        QVERIFY(errorCardText(QStringLiteral("Cadastro não confirmado")).contains(QStringLiteral("confirmar")));
        // The general "Erro" card would say that the save failed, which is not known here.
        QVERIFY(errorCardText(QStringLiteral("Erro")).isEmpty());
        // The form stays as typed, so the operator can check before sending it again.
        QCOMPARE(layersWith(QStringLiteral("customerForm")).size(), 1);
        QCOMPARE(edit(form, "customerName")->text(), QStringLiteral("Maria Souza"));
        QVERIFY(!outcome->has_value());
        m_root->resize(1400, 800);
        GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("customer_save_unconfirmed"));
    }
    // One search with the CPF's digits and one POST: the form looks the customer up rather than
    // sending the save again.
    const auto searches = sent("GET", QStringLiteral("/customers"));
    QCOMPARE(searches.size(), 1);
    QCOMPARE(searches.first().queryValue(QStringLiteral("search")), validCpf);
    QCOMPARE(sent("POST", QStringLiteral("/customers")).size(), 1);
}

void TestCustomerForm::takenCpfBlocksTheSaveAndSelectsTheCpf()
{
    checksAnswer(true, false);
    // The save would succeed if it were sent and the form would close; the last checks show that
    // neither happened.
    saveAnswers(200, {{"id", 1}});
    CustomerForm* form = openForm();
    type(form, "customerName", QStringLiteral("Ana"));
    type(form, "customerCpf", validCpf);
    type(form, "customerPhone", QStringLiteral("11987654321"));
    QTest::mouseClick(submitButton(form), Qt::LeftButton);

    QTRY_COMPARE(layersWith(QStringLiteral("customerCpfDuplicateDialog")).size(), 1);
    OverlayLayer* notice = layersWith(QStringLiteral("customerCpfDuplicateDialog")).first();
    QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("customerCpfDuplicateDialogTitleLabel"))->text(),
        QStringLiteral("CPF já cadastrado"));
    QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("customerCpfDuplicateDialogMessageLabel"))->text(),
        QStringLiteral("Já existe um cliente cadastrado com este CPF. Verifique se não é o mesmo cliente antes de "
                       "continuar."));
    // The submit has already ended at this point, unlike with the phone question, where the button
    // stays off until there is an answer.
    QVERIFY(submitButton(form)->isEnabled());
    QTest::mouseClick(notice->findChild<QPushButton*>(QStringLiteral("customerCpfDuplicateOkButton")), Qt::LeftButton);
    QTRY_VERIFY(layersWith(QStringLiteral("customerCpfDuplicateDialog")).isEmpty());

    QTRY_COMPARE(QApplication::focusWidget(), edit(form, "customerCpf"));
    // The selection covers the mask characters too, so the next key typed replaces the whole CPF.
    QCOMPARE(edit(form, "customerCpf")->selectedText(), QStringLiteral("529.982.247-25"));
    // The phone check comes after the CPF check, and a taken CPF ends the submit before it.
    QVERIFY(sent("GET", QStringLiteral("/customers/check_phone")).isEmpty());
    QVERIFY(sent("POST", QStringLiteral("/customers")).isEmpty());
    QCOMPARE(layersWith(QStringLiteral("customerForm")).size(), 1);
}

void TestCustomerForm::takenPhoneAsksBeforeSaving_data()
{
    QTest::addColumn<QString>("answer"); // a button's objectName, or empty for a click outside
    QTest::addColumn<bool>("saves");
    QTest::newRow("continue") << "customerPhoneDuplicateContinueButton" << true;
    QTest::newRow("cancel") << "customerPhoneDuplicateCancelButton" << false;
    QTest::newRow("click outside") << "" << false;
}

void TestCustomerForm::takenPhoneAsksBeforeSaving()
{
    QFETCH(QString, answer);
    QFETCH(bool, saves);
    checksAnswer(false, true);
    saveAnswers(422, {{"messages", "recusado"}}); // the form stays open
    // The CPF is optional here, so leaving it empty goes straight to the phone check.
    CustomerForm* form = openForm(std::nullopt, false);
    type(form, "customerName", QStringLiteral("Ana"));
    type(form, "customerPhone", QStringLiteral("11987654321"));
    QTest::mouseClick(submitButton(form), Qt::LeftButton);

    QTRY_COMPARE(layersWith(QStringLiteral("customerPhoneDuplicateDialog")).size(), 1);
    OverlayLayer* notice = layersWith(QStringLiteral("customerPhoneDuplicateDialog")).first();
    QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("customerPhoneDuplicateDialogTextLabel"))->text(),
        QStringLiteral("Já existe um cliente cadastrado com este telefone. Deseja continuar mesmo assim?"));
    QVERIFY(!submitButton(form)->isEnabled()); // the checks are still running
    if (answer.isEmpty())
        GuiHelpers::clickBarrier(notice);
    else
        QTest::mouseClick(notice->findChild<QPushButton*>(answer), Qt::LeftButton);
    QTRY_VERIFY(layersWith(QStringLiteral("customerPhoneDuplicateDialog")).isEmpty());

    // Continuing sends the save, whose 422 shows the error card and gives the button back.
    if (saves) {
        QTRY_COMPARE(sent("POST", QStringLiteral("/customers")).size(), 1);
        QTRY_VERIFY(!errorCardText(QStringLiteral("Erro")).isEmpty());
        QTRY_VERIFY(submitButton(form)->isEnabled());
    } else {
        // A save would keep the button off until its refusal came back and was shown.
        QTRY_VERIFY(submitButton(form)->isEnabled());
        QVERIFY(sent("POST", QStringLiteral("/customers")).isEmpty());
        QVERIFY(layersWith(QStringLiteral("errorCard")).isEmpty());
    }
    QCOMPARE(edit(form, "customerPhone")->text(), QStringLiteral("(11) 98765-4321"));
    QCOMPARE(layersWith(QStringLiteral("customerForm")).size(), 1);
}

void TestCustomerForm::saveErrorsAreFlattenedToLines_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    // Shown for replies with no usable text: blank, empty or unreadable.
    const QString fallback = QStringLiteral("Não foi possível realizar o cadastro!");
    // Values are taken in turn and nested lists are opened in place: "a" and "b" from cpf, then
    // "c" from phone, one to a line. The keys themselves are not shown.
    QTest::newRow("map of a list and a text")
        << 422 << QByteArray(R"({"messages":{"cpf":["a","b"],"phone":"c"}})") << "a\nb\nc";
    QTest::newRow("text") << 422 << QByteArray(R"({"messages":"Nome já usado"})") << "Nome já usado";
    QTest::newRow("list") << 422 << QByteArray(R"({"messages":["x", 3]})") << "x\n3";
    QTest::newRow("errors when there are no messages") << 422 << QByteArray(R"({"errors":{"name":["z"]}})") << "z";
    QTest::newRow("blank text") << 422 << QByteArray(R"({"messages":"  "})") << fallback;
    QTest::newRow("empty list") << 422 << QByteArray(R"({"messages":[]})") << fallback;
    QTest::newRow("empty map") << 422 << QByteArray(R"({"messages":{}})") << fallback;
    // This 500 ends in the general error, while the dropped and 502 replies of
    // unconfirmedSaveLooksTheCustomerUp() lead to a search for the customer.
    QTest::newRow("not JSON") << 500 << QByteArray("<html>erro</html>") << fallback;
}

void TestCustomerForm::saveErrorsAreFlattenedToLines()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    m_fx->backend.on("POST", QStringLiteral("/customers"), FakeBackend::Reply(status, body));
    CustomerForm* form = openForm(std::nullopt, false);
    type(form, "customerName", QStringLiteral("Ana"));
    type(form, "customerPhone", QStringLiteral("11987654321"));
    QTest::mouseClick(submitButton(form), Qt::LeftButton);

    QTRY_COMPARE(errorCardText(QStringLiteral("Erro")), shown);
    // After a refusal the form can be sent again: the button comes back and the typed name is
    // kept.
    QTRY_VERIFY(submitButton(form)->isEnabled());
    QCOMPARE(edit(form, "customerName")->text(), QStringLiteral("Ana"));
    QCOMPARE(layersWith(QStringLiteral("customerForm")).size(), 1);
}

void TestCustomerForm::loadedValuesAreShownAsTheFormShowsThem_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    // The mask is for eleven digits; a ten-digit phone is shown as stored rather than forced into
    // it.
    QTest::newRow("10-digit phone as stored") << QByteArray(R"({"phone":"1187654321"})") << "customerPhone"
                                              << "1187654321";
    QTest::newRow("11-digit phone masked") << QByteArray(R"({"phone":"11987654321"})") << "customerPhone"
                                           << "(11) 98765-4321";
    QTest::newRow("stored CPF masked") << QByteArray(R"({"federal_tax_id":"529.982.247-25"})") << "customerCpf"
                                       << "529.982.247-25";
    // Fourteen digits don't fit the CPF mask, and cutting them to eleven would change the number,
    // so they are shown whole.
    QTest::newRow("CNPJ as stored") << QByteArray(R"({"federal_tax_id":"11222333000181"})") << "customerCpf"
                                    << "11222333000181";
    QTest::newRow("phone sent as a number") << QByteArray(R"({"phone":11987654321})") << "customerPhone"
                                            << "(11) 98765-4321";
    // As a number the CEP has lost its leading zero. Seven digits are no full CEP, so they stay
    // unmasked and no zero is added.
    QTest::newRow("zip sent as a number") << QByteArray(R"({"zip":1001000})") << "customerCep"
                                          << "1001000";
    QTest::newRow("number") << QByteArray(R"({"number":120})") << "customerNumber"
                            << "120";
    QTest::newRow("number sent as text") << QByteArray(R"({"number":"120"})") << "customerNumber"
                                         << "120";
    // With both keys present "localidade" wins; "city" is used when it is absent, as in the next
    // row.
    QTest::newRow("city from localidade first")
        << QByteArray(R"({"localidade":"Santos","city":"SP"})") << "customerCity"
        << "Santos";
    QTest::newRow("city") << QByteArray(R"({"city":"Campinas"})") << "customerCity"
                          << "Campinas";
    QTest::newRow("birth date") << QByteArray(R"({"birthdate":"1990-01-05"})") << "customerBirthdate"
                                << "05/01/1990";
    // The day is taken from the text as written. Converting midnight UTC to a time zone behind it
    // would give 04/01/1990.
    QTest::newRow("birth date-time keeps its day")
        << QByteArray(R"({"birthdate":"1990-01-05T00:00:00.000Z"})") << "customerBirthdate"
        << "05/01/1990";
    QTest::newRow("birth date as the form sends it")
        << QByteArray(R"({"birthdate":"05/01/1990"})") << "customerBirthdate"
        << "05/01/1990";
    // A text that is no date gives an empty field, and the load still counts as a success.
    QTest::newRow("unreadable birth date") << QByteArray(R"({"birthdate":"ontem"})") << "customerBirthdate"
                                           << "";
    QTest::newRow("missing keys give empty fields") << QByteArray(R"({"name":null})") << "customerName"
                                                    << "";
}

void TestCustomerForm::loadedValuesAreShownAsTheFormShowsThem()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    // The table holds just the keys under test; the id is added here so that it matches the path.
    Json customer = json::parse(record);
    customer["id"] = 9;
    m_fx->backend.onJson("GET", QStringLiteral("/customers/9"), 200, {{"customer", customer}});
    // The listed customer carries nothing but its id, so what the field shows has to come from the
    // reply.
    Customer listed;
    listed.id = 9;
    CustomerForm* form = openForm(listed);
    QVERIFY(form && !form->loadFailed());
    QCOMPARE(form->findChild<QLineEdit*>(field + QStringLiteral("LineEdit"))->text(), shown);
}

void TestCustomerForm::editingWithoutTouchingCpfAndPhoneSavesAllValuesWithoutChecks()
{
    // Kinds the record reader would refuse (numbers for texts) still fill the form, so the save keeps them.
    const Json stored {{"id", 7}, {"name", "João"}, {"phone", "(11) 98765-4321"}, {"email", "j@ex.com"},
        {"zip", 1001000}, {"address", "Rua A"}, {"city", "São Paulo"}, {"country", "Chile"}, {"state", "SP"},
        {"neirborhood", "Sé"}, {"number", 12}, {"gender", "O"}, {"birthdate", "1990-01-05"}, {"complement", 3},
        {"federal_tax_id", "52998224725"}, {"channel_id", 2}, {"note", "obs"}};
    m_fx->backend.onJson("GET", QStringLiteral("/customers/7"), 200, {{"customer", stored}});
    m_fx->backend.onJson("PUT", QStringLiteral("/customers/7"), 200, {{"id", 7}});
    Customer listed;
    listed.id = 7;
    auto outcome = std::make_shared<std::optional<std::optional<Json>>>();
    spawn(keepOutcome(CustomerForm::open(listed, true), outcome));
    auto* form = qobject_cast<CustomerForm*>(layersWith(QStringLiteral("customerForm")).first()->content());
    QTRY_VERIFY(!form->isLoading());
    // Channel 2 can be shown as chosen once both the record and the list of channels are in,
    // whichever comes first.
    QTRY_COMPARE(combo(form, "customerChannel")->currentText(), QStringLiteral("Indicação"));
    QCOMPARE(combo(form, "customerGender")->currentIndex(), -1); // "O" shows nothing chosen
    QCOMPARE(combo(form, "customerCountry")->currentIndex(), -1); // a country the list lacks is kept
    QCOMPARE(edit(form, "customerCpf")->text(), QStringLiteral("529.982.247-25"));

    QTest::mouseClick(submitButton(form), Qt::LeftButton);
    QTRY_COMPARE(sent("PUT", QStringLiteral("/customers/7")).size(), 1);
    // The stored kinds are evened out on the way back: zip 1001000 and complement 3 become texts,
    // channel 2 becomes "2", the ISO birth date becomes 05/01/1990 and the phone loses its mask.
    // The number stays a number. Gender and country keep their stored values although neither list
    // shows a choice.
    const Json expected {{"customer",
        {{"name", "João"}, {"phone", "11987654321"}, {"email", "j@ex.com"}, {"zip", "1001000"}, {"address", "Rua A"},
            {"city", "São Paulo"}, {"country", "Chile"}, {"state", "SP"}, {"neirborhood", "Sé"}, {"number", 12},
            {"gender", "O"}, {"birthdate", "05/01/1990"}, {"complement", "3"}, {"federal_tax_id", "52998224725"},
            {"channel_id", "2"}, {"note", "obs"}}}};
    QCOMPARE(*sent("PUT", QStringLiteral("/customers/7")).first().json, expected);
    // Neither value was edited, so there is nothing new to compare with other customers.
    QVERIFY(sent("GET", QStringLiteral("/customers/check_federal_tax_id")).isEmpty());
    QVERIFY(sent("GET", QStringLiteral("/customers/check_phone")).isEmpty());
    QTRY_VERIFY(outcome->has_value());
    QCOMPARE(json::textForm((*outcome)->value().at("name")), QStringLiteral("João"));
}

void TestCustomerForm::closedFormHandsBackItsResultWhenDeletedAtOnce()
{
    // The layer deletes itself as it closes. A deletion delivered before the queued resume (QTest's waits deliver
    // them first) used to swallow the result: the caller waited for ever, after a save too.
    auto outcome = std::make_shared<std::optional<std::optional<Json>>>();
    spawn(keepOutcome(CustomerForm::open(std::nullopt, true), outcome));
    auto* form = qobject_cast<CustomerForm*>(layersWith(QStringLiteral("customerForm")).first()->content());
    QTRY_COMPARE(combo(form, "customerChannel")->count(), 2);
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("customerFormCancelButton")), Qt::LeftButton);
    // Delivers the layer's pending deletion now, ahead of other queued events; an ordinary turn of
    // the event loop could let the resume go first and miss the case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(layersWith(QStringLiteral("customerForm")).isEmpty());
    QTRY_VERIFY(outcome->has_value());
    QCOMPARE(**outcome, std::optional<Json>());
}

void TestCustomerForm::doubleClickSendsOneSave()
{
    // The button used to come back while the save ran, so a second click created the customer twice.
    FakeBackend::Reply refused(422, json::dump(Json {{"messages", "recusado"}}));
    refused.hang = true; // held while the clicks come
    m_fx->backend.on("POST", QStringLiteral("/customers"), refused);
    CustomerForm* form = openForm(std::nullopt, false);
    type(form, "customerName", QStringLiteral("Ana"));
    type(form, "customerPhone", QStringLiteral("11987654321"));
    QPushButton* button = submitButton(form);
    QTest::mouseClick(button, Qt::LeftButton);
    // A press, a double click and a release right after the first click give the button further
    // chances to fire while the first submit is running.
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseDClick(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    QTRY_COMPARE(sent("POST", QStringLiteral("/customers")).size(), 1);
    QVERIFY(!button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // A direct call does not depend on the disabled button, so submit() itself has to refuse while
    // a save is running.
    form->submit();
    QVERIFY(!button->isEnabled());
    m_fx->backend.releaseHeld();
    QTRY_VERIFY(!errorCardText(QStringLiteral("Erro")).isEmpty());
    QTRY_VERIFY(button->isEnabled());
    // Counted again after the reply, since a second submit held back until then would not show in
    // the first count.
    QCOMPARE(sent("POST", QStringLiteral("/customers")).size(), 1);
    QCOMPARE(sent("GET", QStringLiteral("/customers/check_phone")).size(), 1);
}

void TestCustomerForm::closingDuringTheChecksSendsNoSave_data()
{
    QTest::addColumn<bool>("cpfTaken");
    QTest::addColumn<bool>("phoneTaken");
    QTest::addColumn<QString>("closeWhile"); // the check running when the form closes
    QTest::newRow("during the CPF check") << false << false << "/customers/check_federal_tax_id";
    QTest::newRow("during the phone check, phone free") << false << false << "/customers/check_phone";
    // The phone is taken, so a submit that went on would show its question after the form is gone.
    QTest::newRow("during the phone check, phone taken") << false << true << "/customers/check_phone";
}

void TestCustomerForm::closingDuringTheChecksSendsNoSave()
{
    QFETCH(bool, cpfTaken);
    QFETCH(bool, phoneTaken);
    QFETCH(QString, closeWhile);
    // Closing used to leave the submit running: it saved, even over a phone warning nobody saw.
    checksAnswer(cpfTaken, phoneTaken);
    // The held reply carries the same answer as the ordinary one for its path: phoneTaken when the
    // path ends in "phone", cpfTaken otherwise. It has to be registered after checksAnswer(),
    // which sets a reply for the same path.
    FakeBackend::Reply held(200,
        json::dump(Json {{"customer_exists", closeWhile.endsWith(QLatin1String("phone")) ? phoneTaken : cpfTaken}}));
    held.hang = true; // answered once the form is closed
    m_fx->backend.on("GET", closeWhile, held);
    // The save and the load after it would succeed, so a submit that went on would leave a POST
    // and a success card to find.
    saveAnswers(200, {{"id", 5}});
    m_fx->backend.onJson("GET", QStringLiteral("/customers/5"), 200, {{"customer", {{"id", 5}}}});
    CustomerForm* form = openForm();
    type(form, "customerName", QStringLiteral("Ana"));
    type(form, "customerCpf", validCpf);
    type(form, "customerPhone", QStringLiteral("11987654321"));
    QTest::mouseClick(submitButton(form), Qt::LeftButton);
    // The request has to arrive before the form closes, otherwise no check would be running and
    // the case would not be tested.
    QTRY_COMPARE(sent("GET", closeWhile).size(), 1);
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("customerFormCloseButton")), Qt::LeftButton);
    QTRY_VERIFY(layersWith(QStringLiteral("customerForm")).isEmpty());

    // The held check's reply counted alone (the raised counts of those handled before arrive in the next event).
    QCoreApplication::processEvents();
    m_fx->markHandled();
    m_fx->backend.releaseHeld();
    // Handled: a submit still running would have asked for the next check or sent the save by now.
    QVERIFY(m_fx->waitForHandled(1));
    QVERIFY(sent("POST", QStringLiteral("/customers")).isEmpty());
    QVERIFY(layersWith(QStringLiteral("customerPhoneDuplicateDialog")).isEmpty());
    QVERIFY(layersWith(QStringLiteral("successCard")).isEmpty());
}

void TestCustomerForm::failedLoadKeepsSavingDisabled()
{
    // A failed load left the fields empty, and saving them wiped the stored customer.
    m_fx->backend.onJson("GET", QStringLiteral("/customers/8"), 500, {{"messages", "falhou"}});
    m_fx->backend.onJson("PUT", QStringLiteral("/customers/8"), 200, {{"id", 8}});
    Customer listed;
    listed.id = 8;
    listed.name = QStringLiteral("Lia");
    CustomerForm* form = openForm(listed);
    QVERIFY(form);
    QTRY_COMPARE(errorCardText(QStringLiteral("Erro ao carregar cliente")),
        QStringLiteral("Não foi possível carregar os dados do cliente."));
    QVERIFY(form->loadFailed());
    QCOMPARE(
        form->findChild<QLabel*>(QStringLiteral("customerFormTitleLabel"))->text(), QStringLiteral("Editar Cliente"));
    QCOMPARE(submitButton(form)->text(), QStringLiteral("Salvar Alterações"));
    QVERIFY(!submitButton(form)->isEnabled());
    type(form, "customerName", QStringLiteral("Outra"));
    type(form, "customerPhone", QStringLiteral("11987654321"));
    // Called directly because a disabled button takes no clicks; submit() has to refuse by itself.
    form->submit();
    QVERIFY(!form->isSaving()); // a save would have started at once
    QVERIFY(sent("PUT", QStringLiteral("/customers/8")).isEmpty());
    QVERIFY(sent("GET", QStringLiteral("/customers/check_phone")).isEmpty());
}

void TestCustomerForm::cepLookup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("address"); // street, district, city, state afterwards

    // Also what the fields hold before the lookup, as the test types these four values first.
    const QStringList before {
        QStringLiteral("Rua Velha"), QStringLiteral("Centro"), QStringLiteral("Lins"), QStringLiteral("SP")};
    QTest::newRow("found") << "01001000" << 200
                           << QByteArray(
                                  R"({"logradouro":"Praça da Sé","bairro":"Sé","localidade":"São Paulo","uf":"SP"})")
                           << true << QStringList {"Praça da Sé", "Sé", "São Paulo", "SP"};
    // A success without an address still overwrites: the missing keys count as empty texts, so the
    // old address is not left beside a CEP it doesn't belong to.
    QTest::newRow("reply without the keys empties the four")
        << "01001000" << 200 << QByteArray(R"({"erro":true})") << true << QStringList {"", "", "", ""};
    QTest::newRow("failure keeps the fields") << "01001000" << 500 << QByteArray("{}") << true << before;
    // One value of the wrong kind drops the whole reply, so the fields can't end up half replaced.
    QTest::newRow("a value of another kind keeps the fields")
        << "01001000" << 200 << QByteArray(R"({"logradouro":5})") << true << before;
    QTest::newRow("incomplete CEP sends nothing") << "0100100" << 200 << QByteArray("{}") << false << before;
    QTest::newRow("empty CEP sends nothing") << "" << 200 << QByteArray("{}") << false << before;
}

void TestCustomerForm::cepLookup()
{
    QFETCH(QString, typed);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, asked);
    QFETCH(QStringList, address);
    FakeBackend::Reply answer(status, reply);
    m_fx->backend.on("GET", QStringLiteral("/ws/01001000/json/"), answer);
    m_fx->backend.on("GET", QStringLiteral("/ws/0100100/json/"), answer);
    CustomerForm* form = openForm();
    type(form, "customerAddress", QStringLiteral("Rua Velha"));
    type(form, "customerNeighborhood", QStringLiteral("Centro"));
    type(form, "customerCity", QStringLiteral("Lins"));
    type(form, "customerState", QStringLiteral("SP"));
    // The number is not part of the CEP reply; it is typed so that the test can show that the
    // lookup leaves it alone.
    type(form, "customerNumber", QStringLiteral("10"));
    type(form, "customerCep", typed);
    auto* lookup = form->findChild<QPushButton*>(QStringLiteral("customerCepLookupButton"));
    QTest::mouseClick(lookup, Qt::LeftButton);
    if (asked) {
        // Checked straight after the click: the lookup starts within it, and the button stays off
        // until the reply so that a second click can't start another.
        QVERIFY(form->isLookingUp());
        QVERIFY(!lookup->isEnabled());
        QTRY_VERIFY(!form->isLookingUp());
        QVERIFY(lookup->isEnabled());
    } else {
        QVERIFY(!form->isLookingUp()); // a lookup would have started at once
    }
    QCOMPARE(m_fx->backend.requests().size(), asked ? 2 : 1); // the channels, and the lookup
    // The CEP service is not the API, so the session's token must not go with the request.
    if (asked)
        QVERIFY(m_fx->backend.requests().last().headers.value("authorization").isEmpty());
    const QStringList after {edit(form, "customerAddress")->text(), edit(form, "customerNeighborhood")->text(),
        edit(form, "customerCity")->text(), edit(form, "customerState")->text()};
    QCOMPARE(after, address);
    QCOMPARE(edit(form, "customerNumber")->text(), QStringLiteral("10"));
    // An address that was found leaves the house number to fill in, so the focus goes there.
    if (address.first() == QStringLiteral("Praça da Sé"))
        QCOMPARE(QApplication::focusWidget(), edit(form, "customerNumber"));
    QVERIFY(layersWith(QStringLiteral("errorCard")).isEmpty());
}

void TestCustomerForm::missingCepHostIsNamedOnACard()
{
    // cleanup() puts the saved host back, so this does not reach the next test.
    AppSettings::current().cepHost.clear();
    CustomerForm* form = openForm();
    type(form, "customerAddress", QStringLiteral("Rua Velha"));
    type(form, "customerCep", QStringLiteral("01001000"));
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("customerCepLookupButton")), Qt::LeftButton);
    // It used to end in a console line only.
    QTRY_COMPARE(layersWith(QStringLiteral("errorCard")).size(), 1);
    QWidget* card = layersWith(QStringLiteral("errorCard")).first()->content();
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardTitleLabel"))->text(),
        QStringLiteral("Busca de CEP indisponível"));
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardMessageLabel"))->text(),
        QStringLiteral("O endereço do serviço de CEP não está configurado neste computador."));
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardDetailsLabel"))->text(),
        QStringLiteral("Endereço do serviço de CEP: opção --cep-host, variável BRISANEL_CEP_HOST ou chave cepHost do "
                       "settings.ini."));
    // The lookup has to end even though no reply will come, or it would count as running for ever.
    QTRY_VERIFY(!form->isLookingUp());
    QCOMPARE(edit(form, "customerAddress")->text(), QStringLiteral("Rua Velha"));
    QCOMPARE(edit(form, "customerCep")->text(), QStringLiteral("01001-000"));
    QCOMPARE(m_fx->backend.requests().size(), 1); // the channels only
    GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("customer_form_cep_host_missing"));
}

void TestCustomerForm::screenshots()
{
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set BRISANEL_SCREENSHOT_DIR to write the screenshots");
    CustomerForm* form = openForm();
    QTRY_COMPARE(combo(form, "customerChannel")->count(), 2);
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/customer_form_new.png")));
    // Submitting the empty form brings up the messages of the required fields for the second
    // image.
    QTest::mouseClick(submitButton(form), Qt::LeftButton);
    QTest::qWait(50); // screenshots only, never run in CI: the layout takes the messages in
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/customer_form_new_checks.png")));
    // The first form is closed before the next one opens, so that the last image shows a single
    // form.
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("customerFormCancelButton")), Qt::LeftButton);
    QTRY_VERIFY(layersWith(QStringLiteral("customerForm")).isEmpty());

    const Json stored {{"id", 7}, {"name", "João da Silva"}, {"phone", "11987654321"}, {"email", "joao@ex.com"},
        {"zip", "01001000"}, {"address", "Praça da Sé"}, {"city", "São Paulo"}, {"country", "Brasil"}, {"state", "SP"},
        {"neirborhood", "Sé"}, {"number", 100}, {"gender", "M"}, {"birthdate", "1990-01-05"}, {"complement", "Sala 2"},
        {"federal_tax_id", "52998224725"}, {"channel_id", "2"}, {"note", "Prefere contato por e-mail."}};
    m_fx->backend.onJson("GET", QStringLiteral("/customers/7"), 200, {{"customer", stored}});
    Customer listed;
    listed.id = 7;
    form = openForm(listed);
    QTRY_COMPARE(combo(form, "customerChannel")->currentText(), QStringLiteral("Indicação"));
    QTest::qWait(50); // screenshots only: the loaded values are laid out
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/customer_form_edit.png")));
}

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is declared in this source file and not in a header.
QTEST_MAIN(TestCustomerForm)
#include "tst_customer_form.moc"

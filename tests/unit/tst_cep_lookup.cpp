/*
 * Runs lookUpCep against the fixture's fake server and checks the request it sends, the texts it
 * refuses before sending, and the ApiError kind that a bad reply leads to. The lookup takes its
 * host from the process-wide AppSettings::current(), so init saves that host and points it at the
 * fake server, and cleanup puts it back. Tests that expect a refusal check the error and also that
 * the server recorded no request.
 */
#include "platform/app_settings.h"
#include "services/cep_lookup.h"
#include "test_helpers.h"

class TestCepLookup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void looksUpWithoutHeaders_data();
    void looksUpWithoutHeaders();
    void onlyPostalCodesAreSent_data();
    void onlyPostalCodesAreSent();
    void replyFailures_data();
    void replyFailures();
    void unsetHostFailsClearly();

private:
    // Made anew in init, so the list of recorded requests starts empty for a test function or data
    // row.
    std::unique_ptr<BackendFixture> m_fx;
    QString m_savedHost;
};

void TestCepLookup::init()
{
    m_fx = std::make_unique<BackendFixture>();
    // The session is signed in, which gives the header checks in looksUpWithoutHeaders their
    // weight: there is a token that could have been sent along.
    m_fx->signIn(QStringLiteral("tok"), 4);
    m_savedHost = AppSettings::current().cepHost;
    AppSettings::current().cepHost = m_fx->backend.rootUrl();
}

void TestCepLookup::cleanup()
{
    // Restored while the fixture is still alive, so the setting doesn't go on naming a server that
    // is gone.
    AppSettings::current().cepHost = m_savedHost;
    m_fx.reset();
}

void TestCepLookup::looksUpWithoutHeaders_data()
{
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("path");
    QTest::newRow("digits") << "01001000"
                            << "/ws/01001000/json/";
    // The hyphen is passed on as typed, not stripped, so the expected path contains it.
    QTest::newRow("as the form's mask shows it") << "01001-000"
                                                 << "/ws/01001-000/json/";
}

void TestCepLookup::looksUpWithoutHeaders()
{
    QFETCH(QString, cep);
    QFETCH(QString, path);
    const Json address {{"cep", "01001-000"}, {"logradouro", "Praça da Sé"}, {"bairro", "Sé"},
        {"localidade", "São Paulo"}, {"uf", "SP"}};
    m_fx->backend.onJson("GET", path, 200, address);
    QCOMPARE(await(lookUpCep(cep)), address);
    const auto sent = m_fx->backend.requests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().path, path);
    QVERIFY(sent.first().query.empty());
    for (const QByteArray& name :
        {QByteArray("authorization"), QByteArray("x-unit-id"), QByteArray("x-origin"), QByteArray("content-type")})
        QVERIFY2(!sent.first().headers.contains(name), name.constData());
}

// Together with the rows above, these mark out the accepted form: eight digits, with an optional
// hyphen after the fifth.
void TestCepLookup::onlyPostalCodesAreSent_data()
{
    QTest::addColumn<QString>("cep");
    QTest::newRow("empty") << "";
    QTest::newRow("seven digits") << "0100100";
    QTest::newRow("nine digits") << "010010001";
    QTest::newRow("letters") << "0100100a";
    // Dropping the blank would leave eight digits, but the text is refused rather than tidied.
    QTest::newRow("blank inside") << "01001 000";
    QTest::newRow("path text") << "../../x";
    // Begins with a valid code, so a check that stopped after eight digits would let the rest into
    // the URL.
    QTest::newRow("query text") << "01001000?x=1";
    QTest::newRow("hyphen elsewhere") << "0100-1000";
}

void TestCepLookup::onlyPostalCodesAreSent()
{
    QFETCH(QString, cep);
    const auto error = awaitError(lookUpCep(cep));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::InvalidInput);
    QVERIFY(error->displayText().contains(QStringLiteral("CEP")));
    // The refusal has to come before any network traffic, not from the server's answer.
    QVERIFY(m_fx->backend.requests().isEmpty());
}

void TestCepLookup::replyFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    using K = ApiError::Kind;
    QTest::newRow("400 is not read") << 400 << QByteArray("<html>Bad Request</html>") << int(K::FixedText);
    // The body is valid JSON, yet the status decides: both this row and the 400 give the fixed
    // text.
    QTest::newRow("404 with JSON") << 404 << QByteArray(R"({"erro":true})") << int(K::FixedText);
    QTest::newRow("200 that is not JSON") << 200 << QByteArray("<html></html>") << int(K::Parse);
    // Parsing succeeds, but a list is not the object a lookup returns, so the kind is Type and not
    // Parse.
    QTest::newRow("200 list is a type error") << 200 << QByteArray("[]") << int(K::Type);
}

void TestCepLookup::replyFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    m_fx->backend.on("GET", QStringLiteral("/ws/01001000/json/"), FakeBackend::Reply(status, body));
    const auto error = awaitError(lookUpCep(QStringLiteral("01001000")));
    QVERIFY(error);
    QCOMPARE(int(error->kind()), kind);
    if (error->kind() == ApiError::Kind::FixedText)
        QCOMPARE(error->displayText(), QStringLiteral("Erro ao buscar CEP"));
}

void TestCepLookup::unsetHostFailsClearly()
{
    // Undoes what init set; cleanup restores the saved host afterwards.
    AppSettings::current().cepHost.clear();
    const auto error = awaitError(lookUpCep(QStringLiteral("01001000")));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::NotConfigured); // the form tells this one apart
    QVERIFY(error->displayText().contains(QStringLiteral("CEP")));
    QVERIFY(m_fx->backend.requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestCepLookup)
#include "tst_cep_lookup.moc"

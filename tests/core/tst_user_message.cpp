// What a failure tells the user on a French page: a sentence, with the service's code, the
// answer's body and the address left to the log.
#include "cloud/CallableHelper.h"
#include "cloud/CloudError.h"
#include "core/UserMessage.h"
#include "LogCapture.h"
#include "platform/Http.h"
#include "TestMain.h"

Q_DECLARE_METATYPE(std::exception_ptr)

using namespace Qt::StringLiterals;

namespace {

class DocumentRefusal : public CloudError {
public:
    using CloudError::CloudError;
};

} // namespace

class UserMessageTest : public QObject {
    Q_OBJECT
private slots:
    void sentencesInPlaceOfDetails_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("logged");  // a detail that only the log holds
        QTest::newRow("refused read")
            << std::make_exception_ptr(DocumentRefusal(u"permission-denied"_s, u"Missing or insufficient permissions."_s))
            << u"Accès refusé : ce compte n'a pas les droits nécessaires."_s << u"[permission-denied] Missing"_s;
        QTest::newRow("wrong password")
            << std::make_exception_ptr(DocumentRefusal(u"wrong-password"_s, u"The password is invalid."_s))
            << u"Mot de passe incorrect."_s << u"[wrong-password]"_s;
        QTest::newRow("function refused, JSON body")
            << std::make_exception_ptr(FunctionHttpError(
                   403, R"({"error":{"message":"The caller is not an administrator.","status":"PERMISSION_DENIED"}})"))
            << u"Accès refusé : ce compte n'a pas les droits nécessaires."_s << u"HTTP 403: {\"error\""_s;
        QTest::newRow("function missing, no body")
            << std::make_exception_ptr(FunctionHttpError(404, "Not Found")) << u"L'élément demandé est introuvable."_s
            << u"HTTP 404: Not Found"_s;
        QTest::newRow("function broken")
            << std::make_exception_ptr(FunctionHttpError(500, "boom")) << u"Une erreur est survenue."_s << u"boom"_s;
        QTest::newRow("connection refused")
            << std::make_exception_ptr(Http::Error(Http::Error::Kind::Network,
                                                   u"Network error (ConnectionRefusedError) for http://127.0.0.1:9/x"_s))
            << u"Le service est injoignable. Vérifiez votre connexion."_s << u"http://127.0.0.1:9/x"_s;
        QTest::newRow("time-out")
            << std::make_exception_ptr(Http::Error(Http::Error::Kind::Timeout, u"No answer in time from http://127.0.0.1:9/JEPPESEN 1.pdf"_s))
            << u"Le service n'a pas répondu à temps."_s << u"JEPPESEN 1.pdf"_s;
        QTest::newRow("no user") << std::make_exception_ptr(StateError(u"No authenticated user"_s))
                                 << u"Vous n'êtes pas connecté."_s << u"Bad state: No authenticated user"_s;
        QTest::newRow("own sentence") << std::make_exception_ptr(AppException(u"Mot de passe incorrect."_s))
                                      << u"Mot de passe incorrect."_s << u"Exception: Mot de passe incorrect."_s;
        QTest::newRow("anything else") << std::make_exception_ptr(std::runtime_error("Invalid JSON answer: garbage"))
                                       << u"Une erreur est survenue."_s << u"Invalid JSON answer: garbage"_s;
    }
    void sentencesInPlaceOfDetails()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, shown);
        QFETCH(QString, logged);
        LogCapture log;
        QCOMPARE(UserMessage::of(error), shown);
        QVERIFY2(log.lines().join(u'\n').contains(logged), qPrintable(log.lines().join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(UserMessageTest)
#include "tst_user_message.moc"

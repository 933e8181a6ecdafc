// What a failure tells the user on a French page: a sentence, with the service's code, the
// answer's body and the address left to the log.
#include "cloud/CallableHelper.h"
#include "cloud/CloudError.h"
#include "core/Logging.h"
#include "core/UserMessage.h"
#include "LogCapture.h"
#include "platform/Http.h"
#include "TestMain.h"

// Lets the test table hold exceptions as a column and QFETCH take them out again.
Q_DECLARE_METATYPE(std::exception_ptr)

using namespace Qt::StringLiterals;

namespace {

// A subclass with nothing of its own but the inherited constructors. The rows that use it show
// that an error derived from CloudError is told by its code, without its exact type being known.
class DocumentRefusal : public CloudError {
public:
    using CloudError::CloudError;
};

} // namespace

// Each row holds one failure, the sentence expected in each language, and a piece of text that
// must reach the log. The test shows the same failure twice, in French for one area and in English
// for another, then looks for that text under each area's category.
class UserMessageTest : public QObject {
    Q_OBJECT
private slots:
    void sentencesInPlaceOfDetails_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("french");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("logged");  // a detail that only the log holds
        // The code picks the sentence. The service's own message plays no part in it and goes to
        // the log after the code in square brackets.
        QTest::newRow("refused read")
            << std::make_exception_ptr(DocumentRefusal(u"permission-denied"_s, u"Missing or insufficient permissions."_s))
            << u"Accès refusé : ce compte n'a pas les droits nécessaires."_s
            << u"Access denied: this account lacks the rights needed."_s << u"[permission-denied] Missing"_s;
        QTest::newRow("wrong password")
            << std::make_exception_ptr(DocumentRefusal(u"wrong-password"_s, u"The password is invalid."_s))
            << u"Mot de passe incorrect."_s << u"Wrong password."_s << u"[wrong-password]"_s;
        // A code without a sentence of its own gets the general one, so nothing technical shows on
        // the page even for codes nobody foresaw.
        QTest::newRow("unknown code")
            << std::make_exception_ptr(DocumentRefusal(u"data-loss"_s, u"Unrecoverable data loss."_s))
            << u"Une erreur est survenue."_s << u"An error occurred."_s << u"[data-loss] Unrecoverable"_s;
        // A refusal by a function reads the same to the user as a refused document read. The body
        // appears in the log whole, after its HTTP status.
        QTest::newRow("function refused, JSON body")
            << std::make_exception_ptr(FunctionHttpError(
                   403, R"({"error":{"message":"The caller is not an administrator.","status":"PERMISSION_DENIED"}})"))
            << u"Accès refusé : ce compte n'a pas les droits nécessaires."_s
            << u"Access denied: this account lacks the rights needed."_s << u"HTTP 403: {\"error\""_s;
        // This body is not JSON, so the sentence can come only from the status 404.
        QTest::newRow("function missing, no body")
            << std::make_exception_ptr(FunctionHttpError(404, "Not Found")) << u"L'élément demandé est introuvable."_s
            << u"The item asked for cannot be found."_s << u"HTTP 404: Not Found"_s;
        // A 500 has no sentence of its own, and its body is found only in the log.
        QTest::newRow("function broken") << std::make_exception_ptr(FunctionHttpError(500, "boom"))
                                         << u"Une erreur est survenue."_s << u"An error occurred."_s << u"boom"_s;
        // For network failures the kind of the error decides the sentence. The message, with the
        // Qt error name and the address, is kept for the log.
        QTest::newRow("connection refused")
            << std::make_exception_ptr(Http::Error(Http::Error::Kind::Network,
                                                   u"Network error (ConnectionRefusedError) for http://127.0.0.1:9/x"_s))
            << u"Le service est injoignable. Vérifiez votre connexion."_s
            << u"The service cannot be reached. Check your connection."_s << u"http://127.0.0.1:9/x"_s;
        // The file name in the address has a space, and the log must still show it as it was
        // given.
        QTest::newRow("time-out")
            << std::make_exception_ptr(Http::Error(Http::Error::Kind::Timeout, u"No answer in time from http://127.0.0.1:9/JEPPESEN 1.pdf"_s))
            << u"Le service n'a pas répondu à temps."_s << u"The service did not answer in time."_s << u"JEPPESEN 1.pdf"_s;
        QTest::newRow("address refused")
            << std::make_exception_ptr(Http::Error(Http::Error::Kind::Refused, u"Address refused: http://example.org/a"_s))
            << u"Cette adresse n'est pas autorisée."_s << u"This address is not allowed."_s << u"http://example.org/a"_s;
        QTest::newRow("too large")
            << std::make_exception_ptr(Http::Error(Http::Error::Kind::TooLarge, u"Answer over 10 bytes from http://127.0.0.1:9/b"_s))
            << u"La réponse reçue est trop volumineuse."_s << u"The answer received is too large."_s << u"127.0.0.1:9/b"_s;
        // The log text puts "Bad state: " before the message, while the user reads a sentence
        // about signing in.
        QTest::newRow("no user") << std::make_exception_ptr(StateError(u"No authenticated user"_s))
                                 << u"Vous n'êtes pas connecté."_s << u"You are not signed in."_s
                                 << u"Bad state: No authenticated user"_s;
        // The user learns that the changes were not saved; the path and the system's reason stay
        // in the log.
        QTest::newRow("file not written")
            << std::make_exception_ptr(LocalWriteError(u"Cannot write preferences to /home/a/prefs.json: Is a directory"_s))
            << u"Les modifications n'ont pas pu être enregistrées sur cet appareil."_s
            << u"The changes could not be saved on this device."_s << u"/home/a/prefs.json: Is a directory"_s;
        // The program's own sentence is shown as written, whatever the page's language.
        QTest::newRow("own sentence") << std::make_exception_ptr(AppException(u"Mot de passe incorrect."_s))
                                      << u"Mot de passe incorrect."_s << u"Mot de passe incorrect."_s
                                      << u"Exception: Mot de passe incorrect."_s;
        // An exception from outside the program's own types gets the general sentence, and its
        // what() text is logged. An AppException, in the row above, is the one whose text reaches
        // the page.
        QTest::newRow("anything else") << std::make_exception_ptr(std::runtime_error("Invalid JSON answer: garbage"))
                                       << u"Une erreur est survenue."_s << u"An error occurred."_s
                                       << u"Invalid JSON answer: garbage"_s;
    }
    void sentencesInPlaceOfDetails()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, french);
        QFETCH(QString, english);
        QFETCH(QString, logged);
        // Must exist before the two calls below, as it collects the lines they log.
        LogCapture log;
        // No language is passed here, so this also checks that French is the default. The
        // categories differ between the two calls so that their log lines can be told apart.
        QCOMPARE(UserMessage::of(error, lcDossier()), french);
        QCOMPARE(UserMessage::of(error, lcWeather(), UserMessage::Language::English), english);
        // The details go to the category of the page's area, once for each showing.
        const QStringList lines = log.lines();
        // Counts the lines that begin with the category's name and a colon and also hold the row's
        // detail. A detail logged under the wrong category therefore counts for neither.
        const auto under = [&](const char* category) {
            return std::count_if(lines.begin(), lines.end(), [&](const QString& line) {
                return line.startsWith(QLatin1String(category) + u": "_s) && line.contains(logged);
            });
        };
        // Exactly one line each: none would mean the detail was lost, two that one showing was
        // logged twice.
        QVERIFY2(under("skyvane.dossier") == 1 && under("skyvane.weather") == 1, qPrintable(lines.join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(UserMessageTest)
#include "tst_user_message.moc"

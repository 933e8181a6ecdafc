// A new pilot signs up, finds the home hub, signs out and in again; a restart lands on the hub.
#include "AwaitTask.h"
#include "cloud/local/LocalCloud.h"
#include "JourneyProgram.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class JourneyAccount : public QObject {
    Q_OBJECT
private slots:
    void signUpSignOutSignInRestart()
    {
        JourneyProgram program;
        JOURNEY(program, program.start());

        // The splash hands over to the sign-in card, and the pilot signs up.
        JOURNEY(program, program.signUp(u"Amina Pilote"_s, u"amina@example.com"_s, u"cumulus-42"_s));
        // The hub, with its entries.
        for (const QString& entry : {u"CPL"_s, u"IR"_s, u"MON COMPTE"_s, u"QUITTER"_s})
            QVERIFY2(program.has(entry), qPrintable(entry));
        program.snap(u"home"_s);

        // Sign out from the profile.
        JOURNEY(program, program.click(u"MON COMPTE"_s));
        JOURNEY(program, program.waitFor(u"amina@example.com"_s));
        QVERIFY(program.has(u"Amina Pilote"_s));
        JOURNEY(program, program.click(u"DÉCONNEXION"_s));
        JOURNEY(program, program.waitFor(u"Content de vous revoir"_s));

        // A wrong password is refused; the right one lets the pilot in.
        JOURNEY(program, program.fill(u"Email"_s, u"amina@example.com"_s));
        JOURNEY(program, program.fill(u"Mot de passe"_s, u"cirrus-00"_s));
        JOURNEY(program, program.clickRole(u"Connexion"_s, u"button"_s));
        JOURNEY(program, program.waitFor(u"The password is invalid"_s, true));
        JOURNEY(program, program.fill(u"Mot de passe"_s, u"cumulus-42"_s));
        JOURNEY(program, program.clickRole(u"Connexion"_s, u"button"_s));
        JOURNEY(program, program.waitFor(u"DOSSIER DE VOL"_s));

        // The session outlives the program, which ends from the hub.
        QCOMPARE(program.endWith(u"QUITTER"_s), 0);
        JOURNEY(program, program.start());
        JOURNEY(program, program.waitFor(u"DOSSIER DE VOL"_s));
        QVERIFY(!program.has(u"Content de vous revoir"_s));
        program.snap(u"restarted"_s);
        QCOMPARE(program.endWith(u"QUITTER"_s), 0);
        QVERIFY2(program.missingPieces().isEmpty(), qPrintable(program.missingPieces().join(u'\n')));
    }

    // A sign-up cut short between the new login and its user document (killed a moment after
    // "S'inscrire") leaves a login and its session without a document: the next start writes
    // the document from what the account holds and reaches the hub, under the name given.
    void aSignUpCutShortReachesTheHubAtTheNextStart()
    {
        JourneyProgram program;
        {
            // What such a sign-up leaves: the login with its session, and the name kept for it.
            std::unique_ptr<CloudBackend> cloud = createLocalCloud(program.dataDir() + u"/cloud"_s);
            awaitTask(cloud->auth()->createUser(u"yasmine@example.com"_s, u"stratus-77"_s));
            QVERIFY(cloud->auth()->currentUser());
            QVERIFY(!awaitTask(cloud->documents()->get(u"users/"_s + cloud->auth()->currentUser()->uid)).exists);
        }
        const QJsonObject kept{{u"email"_s, u"yasmine@example.com"_s}, {u"name"_s, u"Yasmine Pilote"_s}};
        writeJson(program.dataDir() + u"/preferences.json"_s,
                  QJsonObject{{u"sign_up_pending"_s, QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact))}});

        JOURNEY(program, program.start());
        JOURNEY(program, program.waitFor(u"DOSSIER DE VOL"_s));
        QVERIFY(!program.has(u"Content de vous revoir"_s));
        JOURNEY(program, program.click(u"MON COMPTE"_s));
        JOURNEY(program, program.waitFor(u"yasmine@example.com"_s));
        QVERIFY(program.has(u"Yasmine Pilote"_s));
        program.snap(u"written"_s);
        JOURNEY(program, program.popToFirst());
        JOURNEY(program, program.waitFor(u"QUITTER"_s));
        QCOMPARE(program.endWith(u"QUITTER"_s), 0);
        QVERIFY2(program.missingPieces().isEmpty(), qPrintable(program.missingPieces().join(u'\n')));
    }

    // The same by a real kill right after the button: whatever the sign-up had done by then,
    // the next start reaches the hub, or the address signs up again.
    void aSignUpKilledDoesNotLockItsAddressOut()
    {
        JourneyProgram program;
        JOURNEY(program, program.start());
        JOURNEY(program, program.waitFor(u"Content de vous revoir"_s));
        JOURNEY(program, program.click(u"Pas de compte ? S'inscrire"_s));
        JOURNEY(program, program.waitFor(u"Créer un compte"_s));
        JOURNEY(program, program.fill(u"Nom"_s, u"Karim Pilote"_s));
        JOURNEY(program, program.fill(u"Email"_s, u"karim@example.com"_s));
        JOURNEY(program, program.fill(u"Mot de passe"_s, u"nimbus-31"_s));
        JOURNEY(program, program.fill(u"Confirmez le mot de passe"_s, u"nimbus-31"_s));
        JOURNEY(program, program.clickRole(u"S'inscrire"_s, u"button"_s));
        program.kill();

        JOURNEY(program, program.start());
        QString found;
        JOURNEY(program, program.waitForAny({u"DOSSIER DE VOL"_s, u"Content de vous revoir"_s}, &found));
        if (found != u"DOSSIER DE VOL"_s)
            JOURNEY(program, program.signUp(u"Karim Pilote"_s, u"karim@example.com"_s, u"nimbus-31"_s));
        JOURNEY(program, program.click(u"MON COMPTE"_s));
        JOURNEY(program, program.waitFor(u"karim@example.com"_s));
        QVERIFY(program.has(u"Karim Pilote"_s));
        JOURNEY(program, program.popToFirst());
        JOURNEY(program, program.waitFor(u"QUITTER"_s));
        QCOMPARE(program.endWith(u"QUITTER"_s), 0);
    }

private:
    static void writeJson(const QString& path, const QJsonObject& object)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(object).toJson());
    }
};

QTEST_GUILESS_MAIN(JourneyAccount)
#include "journey_account.moc"

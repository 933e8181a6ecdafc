// A new pilot signs up, finds the home hub, signs out and in again; a restart lands on the hub.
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
};

QTEST_GUILESS_MAIN(JourneyAccount)
#include "journey_account.moc"

// The settings of an account: a new name, a new password, then the account deleted.
#include "JourneyProgram.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// One test takes a single account through its whole life against the running program: sign-up,
// rename, password change, restart, sign-in and deletion. The steps form a chain, so they can't be
// reordered or split: each relies on the name, the password and the page that the one before left
// behind. Refusals are tested beside successes, with credentials chosen so that only one cause can
// explain each refusal.
class JourneySettings : public QObject {
    Q_OBJECT
private slots:
    void nameThenPasswordThenDeletion()
    {
        JourneyProgram program;
        JOURNEY(program, program.start());
        JOURNEY(program, program.signUp(u"Youssef"_s, u"youssef@example.com"_s, u"stratus-1"_s));

        JOURNEY(program, program.click(u"MON COMPTE"_s));
        JOURNEY(program, program.click(u"Paramètres"_s));
        JOURNEY(program, program.waitFor(u"youssef@example.com"_s));

        // A new name, shown at once and kept.
        JOURNEY(program, program.click(u"Nom"_s));
        JOURNEY(program, program.waitFor(u"Changer de nom"_s));
        JOURNEY(program, program.fill(u"Nom"_s, u"Youssef Benali"_s));
        JOURNEY(program, program.clickRole(u"Enregistrer"_s, u"button"_s));
        // The dialog must close first: its field holds the typed name too, so a match found while
        // it is open would not prove that the page shows the new name.
        JOURNEY(program, program.waitGone(u"Changer de nom"_s));
        JOURNEY(program, program.waitFor(u"Youssef Benali"_s));
        program.snap(u"renamed"_s);

        // A new password: a wrong current one is refused, the right one changes it.
        JOURNEY(program, program.click(u"Changer le mot de passe"_s));
        JOURNEY(program, program.waitFor(u"Changer de mot de passe"_s));
        JOURNEY(program, program.fill(u"Ancien mot de passe"_s, u"wrong-pass"_s));
        JOURNEY(program, program.fill(u"Nouveau mot de passe"_s, u"nimbus-22"_s));
        JOURNEY(program, program.clickRole(u"Enregistrer"_s, u"button"_s));
        JOURNEY(program, program.waitFor(u"Erreur: "_s, true));
        // The refusal leaves the dialog open with nimbus-22 still in the new password field, so
        // only the current password is filled in again.
        JOURNEY(program, program.fill(u"Ancien mot de passe"_s, u"stratus-1"_s));
        JOURNEY(program, program.clickRole(u"Enregistrer"_s, u"button"_s));
        JOURNEY(program, program.waitFor(u"Mot de passe changé avec succès."_s));
        JOURNEY(program, program.waitGone(u"Changer de mot de passe"_s));

        // Both outlive a restart: the new name on the profile, the new password at sign-in.
        JOURNEY(program, program.click(u"Retour"_s));
        // Signing out before the restart makes the program come back to the sign-in card, where
        // the password has to be typed.
        JOURNEY(program, program.click(u"DÉCONNEXION"_s));
        JOURNEY(program, program.waitFor(u"Content de vous revoir"_s));
        program.kill();
        JOURNEY(program, program.start());
        JOURNEY(program, program.fill(u"Email"_s, u"youssef@example.com"_s));
        // The replaced password is tried first. Its refusal shows that the change took the place
        // of stratus-1 and did not merely add nimbus-22 beside it.
        JOURNEY(program, program.fill(u"Mot de passe"_s, u"stratus-1"_s));
        JOURNEY(program, program.clickRole(u"Connexion"_s, u"button"_s));
        JOURNEY(program, program.waitFor(u"The password is invalid"_s, true));
        JOURNEY(program, program.signIn(u"youssef@example.com"_s, u"nimbus-22"_s));
        JOURNEY(program, program.click(u"MON COMPTE"_s));
        JOURNEY(program, program.waitFor(u"Youssef Benali"_s));

        // The deletion asks for the password and the pilot's consent, then leaves no account.
        JOURNEY(program, program.click(u"Paramètres"_s));
        JOURNEY(program, program.click(u"Supprimer le compte"_s));
        JOURNEY(program, program.waitFor(u"Je comprends que cette action est irréversible"_s));
        // Neither the password nor the consent has been given yet, so the button must still be
        // disabled.
        QVERIFY(!program.item(u"Supprimer définitivement"_s).value(u"enabled"_s).toBool());
        JOURNEY(program, program.fill(u"Mot de passe"_s, u"nimbus-22"_s));
        JOURNEY(program, program.click(u"Je comprends que cette action est irréversible"_s));
        // The button's state follows the two inputs with a delay, so it is polled for up to 30
        // seconds.
        JOURNEY(program, QTest::qWaitFor([&] { return program.item(u"Supprimer définitivement"_s).value(u"enabled"_s).toBool(); }, 30000));
        program.snap(u"deletion"_s);
        JOURNEY(program, program.click(u"Supprimer définitivement"_s));
        JOURNEY(program, program.waitFor(u"Content de vous revoir"_s));
        // These credentials signed in before the deletion, so the message about a missing user
        // record, unlike the earlier one about an invalid password, shows that the account itself
        // is gone.
        JOURNEY(program, program.fill(u"Email"_s, u"youssef@example.com"_s));
        JOURNEY(program, program.fill(u"Mot de passe"_s, u"nimbus-22"_s));
        JOURNEY(program, program.clickRole(u"Connexion"_s, u"button"_s));
        JOURNEY(program, program.waitFor(u"There is no user record"_s, true));

        program.stop();
        QVERIFY2(program.missingPieces().isEmpty(), qPrintable(program.missingPieces().join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(JourneySettings)
#include "journey_settings.moc"

/*
 * Chooses the sentence a user reads for a caught error, in French or English, while the technical
 * text goes to the log. The error is first reduced to a Said value: a fixed sentence, a service
 * code or the program's own words. UserMessage::of then resolves it, own words first, then the
 * code through the table, then the sentence. Whatever is not recognised ends as the generic
 * sentence.
 */
#include "UserMessage.h"

#include "cloud/CallableHelper.h"
#include "cloud/CloudError.h"
#include "core/AppException.h"
#include "core/Logging.h"
#include "platform/Http.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using Language = UserMessage::Language;

// One sentence in each language.
struct Sentence {
    QString french;
    QString english;
    // French is the fallback for any value other than English.
    const QString& in(Language language) const { return language == Language::English ? english : french; }
};

const Sentence kUnreachable{u"Le service est injoignable. Vérifiez votre connexion."_s,
                            u"The service cannot be reached. Check your connection."_s};
const Sentence kNoAnswer{u"Le service n'a pas répondu à temps."_s, u"The service did not answer in time."_s};
const Sentence kGeneric{u"Une erreur est survenue."_s, u"An error occurred."_s};

// What a failure says: a sentence of the table, a cloud service's code, or the program's own words.
struct Said {
    // Starts at the generic sentence, so the pointer is never null and a default Said can be shown
    // as it is. It points to sentences with static lifetime; a temporary one would dangle.
    const Sentence* sentence = &kGeneric;
    QString code;
    QString own;

    static Said of(const Sentence& words) { return {&words, {}, {}}; }
    static Said ofCode(const QString& serviceCode) { return {&kGeneric, serviceCode, {}}; }
    static Said ofOwn(const QString& words) { return {&kGeneric, {}, words}; }
};

// Sorts the error by rethrowing it, so the order of the clauses matters: a derived type must be
// caught before its base. The error must not be null.
Said said(const std::exception_ptr& error)
{
    static const Sentence signedOut{u"Vous n'êtes pas connecté."_s, u"You are not signed in."_s};
    static const Sentence refused{u"Cette adresse n'est pas autorisée."_s, u"This address is not allowed."_s};
    static const Sentence notSaved{u"Les modifications n'ont pas pu être enregistrées sur cet appareil."_s,
                                   u"The changes could not be saved on this device."_s};
    static const Sentence tooLarge{u"La réponse reçue est trop volumineuse."_s, u"The answer received is too large."_s};
    try {
        // StoreError is a CloudError and lands here too: its "not-found" has a sentence in the
        // table, whereas its "data-loss" has none and becomes the generic one.
        std::rethrow_exception(error);
    } catch (const CloudError& e) {
        return Said::ofCode(e.code());
    } catch (const FunctionHttpError& e) {
        return Said::ofCode(e.code());
    } catch (const StateError&) {
        return Said::of(signedOut);
    } catch (const Http::Error& e) {
        // There is no default: a kind not listed leaves the switch and reaches the generic result
        // at the end of the function.
        switch (e.kind()) {
        case Http::Error::Kind::Timeout:
            return Said::of(kNoAnswer);
        case Http::Error::Kind::Network:
            return Said::of(kUnreachable);
        case Http::Error::Kind::Refused:
            return Said::of(refused);
        case Http::Error::Kind::TooLarge:
            return Said::of(tooLarge);
        }
    } catch (const LocalWriteError&) {
        // Must precede AppException, its base; otherwise the user would be shown the message
        // naming the file, which is meant for the log.
        return Said::of(notSaved);
    } catch (const AppException& e) {
        // Takes message() and not text(), which would put "Exception: " in front of the words.
        return Said::ofOwn(e.message());
    } catch (...) {
    }
    return {};
}

const QHash<QString, Sentence>& codeSentences()
{
    // Shared by two codes below, and declared first because the table copies it while being built.
    static const Sentence badCredentials{u"Adresse ou mot de passe incorrect."_s, u"Wrong e-mail address or password."_s};
    // Built once, on the first call, and constant from then on. Several codes may share a
    // sentence: "deadline-exceeded" reads the same as an HTTP timeout, and "unavailable" the same
    // as a network failure.
    static const QHash<QString, Sentence> sentences{
        {u"permission-denied"_s,
         {u"Accès refusé : ce compte n'a pas les droits nécessaires."_s, u"Access denied: this account lacks the rights needed."_s}},
        {u"unauthenticated"_s, {u"Votre session a expiré. Reconnectez-vous."_s, u"Your session has expired. Sign in again."_s}},
        {u"not-found"_s, {u"L'élément demandé est introuvable."_s, u"The item asked for cannot be found."_s}},
        {u"user-not-found"_s,
         {u"Aucun compte ne correspond à cette adresse."_s, u"No account matches this e-mail address."_s}},
        {u"wrong-password"_s, {u"Mot de passe incorrect."_s, u"Wrong password."_s}},
        {u"invalid-credential"_s, badCredentials},
        {u"invalid-login-credentials"_s, badCredentials},
        {u"invalid-email"_s, {u"Adresse e-mail invalide."_s, u"The e-mail address is not valid."_s}},
        {u"email-already-in-use"_s,
         {u"Un compte existe déjà avec cette adresse."_s, u"An account already uses this e-mail address."_s}},
        {u"weak-password"_s,
         {u"Le mot de passe doit comporter au moins 6 caractères."_s, u"The password must have at least 6 characters."_s}},
        {u"requires-recent-login"_s,
         {u"Pour cette opération, reconnectez-vous d'abord."_s, u"Sign in again first to do this."_s}},
        {u"too-many-requests"_s, {u"Trop de tentatives. Réessayez plus tard."_s, u"Too many attempts. Try again later."_s}},
        {u"user-disabled"_s, {u"Ce compte est désactivé."_s, u"This account is disabled."_s}},
        {u"unavailable"_s, kUnreachable},
        {u"network-request-failed"_s, kUnreachable},
        {u"deadline-exceeded"_s, kNoAnswer},
        {u"failed-precondition"_s,
         {u"Cette opération n'est pas possible ici."_s, u"This operation is not possible here."_s}},
        {u"invalid-argument"_s, {u"La demande est invalide."_s, u"The request is not valid."_s}},
    };
    return sentences;
}

} // namespace

namespace UserMessage {

QString forCode(const QString& code, Language language)
{
    // The match is exact, so a code in another case or with a prefix gets the generic sentence, as
    // does an empty one.
    const auto found = codeSentences().constFind(code);
    return (found == codeSentences().cend() ? kGeneric : *found).in(language);
}

QString of(const std::exception_ptr& error, const QLoggingCategory& log, Language language)
{
    // Logged before the sorting, since the sentence returned may no longer tell the cause.
    qCWarning(log).noquote() << u"Failure shown to the user: "_s + errorText(error);
    const Said what = said(error);
    // Own words are returned as written, whatever the language asked for. An AppException with an
    // empty message fails this test, has no code either, and so ends as the generic sentence.
    if (!what.own.isEmpty())
        return what.own;
    return what.code.isEmpty() ? what.sentence->in(language) : forCode(what.code, language);
}

} // namespace UserMessage

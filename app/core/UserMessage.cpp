#include "UserMessage.h"

#include "cloud/CallableHelper.h"
#include "cloud/CloudError.h"
#include "core/AppException.h"
#include "core/Logging.h"
#include "platform/Http.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QString kUnreachable = u"Le service est injoignable. Vérifiez votre connexion."_s;
const QString kGeneric = u"Une erreur est survenue."_s;

QString sentence(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CloudError& e) {
        return UserMessage::forCode(e.code());
    } catch (const FunctionHttpError& e) {
        return UserMessage::forCode(e.code());
    } catch (const StateError&) {
        return u"Vous n'êtes pas connecté."_s;
    } catch (const Http::Error& e) {
        switch (e.kind()) {
        case Http::Error::Kind::Timeout:
            return u"Le service n'a pas répondu à temps."_s;
        case Http::Error::Kind::Network:
            return kUnreachable;
        case Http::Error::Kind::Refused:
            return u"Cette adresse n'est pas autorisée."_s;
        case Http::Error::Kind::TooLarge:
            return u"La réponse reçue est trop volumineuse."_s;
        }
        return kGeneric;
    } catch (const AppException& e) {
        // The program's own sentence.
        return e.message();
    } catch (...) {
        return kGeneric;
    }
}

} // namespace

namespace UserMessage {

QString forCode(const QString& code)
{
    static const QHash<QString, QString> sentences{
        {u"permission-denied"_s, u"Accès refusé : ce compte n'a pas les droits nécessaires."_s},
        {u"unauthenticated"_s, u"Votre session a expiré. Reconnectez-vous."_s},
        {u"not-found"_s, u"L'élément demandé est introuvable."_s},
        {u"user-not-found"_s, u"Aucun compte ne correspond à cette adresse."_s},
        {u"wrong-password"_s, u"Mot de passe incorrect."_s},
        {u"invalid-credential"_s, u"Adresse ou mot de passe incorrect."_s},
        {u"invalid-login-credentials"_s, u"Adresse ou mot de passe incorrect."_s},
        {u"invalid-email"_s, u"Adresse e-mail invalide."_s},
        {u"email-already-in-use"_s, u"Un compte existe déjà avec cette adresse."_s},
        {u"weak-password"_s, u"Le mot de passe doit comporter au moins 6 caractères."_s},
        {u"requires-recent-login"_s, u"Pour cette opération, reconnectez-vous d'abord."_s},
        {u"too-many-requests"_s, u"Trop de tentatives. Réessayez plus tard."_s},
        {u"user-disabled"_s, u"Ce compte est désactivé."_s},
        {u"unavailable"_s, kUnreachable},
        {u"network-request-failed"_s, kUnreachable},
        {u"deadline-exceeded"_s, u"Le service n'a pas répondu à temps."_s},
        {u"failed-precondition"_s, u"Cette opération n'est pas possible ici."_s},
        {u"invalid-argument"_s, u"La demande est invalide."_s},
    };
    return sentences.value(code, kGeneric);
}

QString of(const std::exception_ptr& error)
{
    qCWarning(lcApp).noquote() << u"Failure shown to the user: "_s + errorText(error);
    return sentence(error);
}

} // namespace UserMessage

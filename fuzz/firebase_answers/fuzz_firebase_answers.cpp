// The real cloud's answers around the documents: the error bodies of the document service and
// of the Identity Toolkit and Secure Token APIs, and the claims of an ID token (a JWT).
#include "FuzzSupport.h"
#include "cloud/firebase/FirebaseAuth.h"
#include "cloud/firebase/FirebaseRest.h"
#include "cloud/firebase/FirestoreDocuments.h"

void fuzz_firebase_answers(const QByteArray& input)
{
    for (const int status : {400, 401, 404, 409, 500, 503}) {
        const DocumentError documents = FirestoreAnswers::error(status, input);
        fuzzRequire(!documents.code().isEmpty() && !documents.message().isEmpty(), "a document error says what");
        fuzzRequire(documents.message().size() <= 500, "a document error stays short");
        const AuthError auth = FirebaseAuth::refusalOf(status, input);
        fuzzRequire(!auth.code().isEmpty() && !auth.message().isEmpty(), "a refusal says what");
    }
    const QString token = QString::fromUtf8(input).trimmed();
    if (const std::optional<QJsonObject> claims = FirebaseRest::jwtPayload(token))
        fuzzRequire(token.count(u'.') == 2, "claims come only from a token of three parts");
}

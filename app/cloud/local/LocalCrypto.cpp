/*
 * Wraps libsodium for the local cloud: random ids and tokens, password hashes, and digests of
 * secrets. initialize() has to succeed before the rest is used. The two password functions return
 * futures and do their slow work on a worker thread; the others run in the caller's.
 */
#include "LocalCrypto.h"

#include "core/AppException.h"

#include <QByteArray>
#include <QtConcurrent>
#include <atomic>
#include <mutex>
#include <sodium.h>

using namespace Qt::StringLiterals;

namespace LocalCrypto {

void initialize()
{
    static std::once_flag once;
    // Kept between calls, so each call after a failed first one throws too. sodium_init() returns
    // 1 when it was already initialised, hence the test for a negative value.
    static int result = 0;
    std::call_once(once, [] { result = sodium_init(); });
    if (result < 0)
        throw AppException(u"The cryptography library cannot be initialised"_s);
}

QString randomId(int length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    id.reserve(length);
    // sizeof counts the closing null, so 63 - 1 = 62 and the index runs from 0 to 61.
    // randombytes_uniform avoids the bias of a plain remainder.
    for (int i = 0; i < length; ++i)
        id.append(QChar::fromLatin1(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]));
    return id;
}

QString randomToken()
{
    // 32 bytes give 44 base64 characters, or 43 without the one padding sign.
    QByteArray bytes(32, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

namespace {
// Atomic because hashes may be requested on one thread while another sets the cost.
std::atomic<bool> s_leastCost{false};
} // namespace

void setHashCost(HashCost cost)
{
    s_leastCost = cost == HashCost::LeastForTests;
}

QFuture<QString> hashPassword(QString password)
{
    // Read before the job is queued, so a later setHashCost does not alter a hash already
    // requested.
    const bool least = s_leastCost;
    return QtConcurrent::run([password = std::move(password), least]() {
        QByteArray secret = password.toUtf8();
        char hash[crypto_pwhash_STRBYTES];
        const int rc = crypto_pwhash_str(hash, secret.constData(), quint64(secret.size()),
                                         least ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                         least ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE);
        // Wipes the UTF-8 copy made for this call as soon as the hash is done.
        sodium_memzero(secret.data(), size_t(secret.size()));
        return rc == 0 ? QString::fromLatin1(hash) : QString();
    });
}

QFuture<bool> verifyPassword(QString hash, QString password)
{
    return QtConcurrent::run([hash = std::move(hash), password = std::move(password)]() {
        const QByteArray stored = hash.toLatin1();
        QByteArray secret = password.toUtf8();
        // The cost and the salt are read from the stored string, so s_leastCost plays no part
        // here.
        const bool ok = crypto_pwhash_str_verify(stored.constData(), secret.constData(), quint64(secret.size())) == 0;
        sodium_memzero(secret.data(), size_t(secret.size()));
        return ok;
    });
}

bool isPasswordHash(const QString& hash)
{
    // Looks at prefix and length only. The strict bound leaves room for the closing null within
    // crypto_pwhash_STRBYTES.
    return hash.startsWith(u"$argon2id$"_s) && hash.size() < int(crypto_pwhash_STRBYTES);
}

QString digest(const QString& secret)
{
    const QByteArray bytes = secret.toUtf8();
    unsigned char out[crypto_generichash_BYTES];
    // Unkeyed and unsalted, so equal secrets give equal digests and a stored one can be looked up.
    // The 32 bytes become 64 hexadecimal characters.
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
                       nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

bool sameSecret(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // sodium_memcmp needs equal lengths, so the sizes are compared first; a difference in length
    // returns early.
    return x.size() == y.size() && sodium_memcmp(x.constData(), y.constData(), size_t(x.size())) == 0;
}

} // namespace LocalCrypto

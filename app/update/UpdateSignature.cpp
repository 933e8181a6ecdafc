/*
 * Signs files and verifies detached signatures with libsodium, and decodes the base64 texts that
 * carry keys and signatures. Signing and verifying share one path: initialise the library, check
 * the sizes, feed the file in pieces, then make the final call. Both must feed the same bytes for
 * a signature to match. Failures come back as an empty result or false, without a reason.
 */
#include "UpdateSignature.h"

#include <QFile>
#include <sodium.h>

namespace {

// Read buffer of 1 MiB. It limits memory use and has no influence on the signature, which depends
// on the bytes and not on how they are divided.
constexpr qint64 kPieceBytes = 1 << 20;

// sodium_init returns 0 the first time, 1 when already initialised and -1 on failure, so it may be
// called before each operation.
bool ready()
{
    return sodium_init() >= 0;
}

// Surrounding white space, such as a final line break in a key file, is dropped; any other
// character outside base64 makes the decoding fail. The size is checked on the decoded bytes: a
// 64-byte signature is 88 characters of text.
std::optional<QByteArray> decodeExact(const QByteArray& text, qsizetype size)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return decoded.decoded;
}

// Feeds the whole file to the signature state; false when it cannot be read.
bool feed(crypto_sign_state* state, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray piece(kPieceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(piece.data(), piece.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        // Passes the count actually read, since the last piece is usually shorter than the buffer
        // and the rest of it holds no file data.
        crypto_sign_update(state, reinterpret_cast<const unsigned char*>(piece.constData()), quint64(n));
    }
}

} // namespace

namespace UpdateSignature {

// Both members are left empty when the library cannot be initialised, so callers need to check for
// that.
KeyPair generateKeyPair()
{
    KeyPair pair;
    if (!ready())
        return pair;
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

std::optional<QByteArray> decodePublicKey(const QByteArray& text)
{
    return decodeExact(text, crypto_sign_PUBLICKEYBYTES);
}

std::optional<QByteArray> decodeSecretKey(const QByteArray& text)
{
    return decodeExact(text, crypto_sign_SECRETKEYBYTES);
}

std::optional<QByteArray> decodeSignature(const QByteArray& text)
{
    return decodeExact(text, crypto_sign_BYTES);
}

std::optional<QByteArray> signFile(const QString& path, const QByteArray& secretKey)
{
    // libsodium receives bare pointers and reads fixed lengths from them; a shorter key would be
    // read past its end.
    if (!ready() || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return std::nullopt;
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!feed(&state, path))
        return std::nullopt;
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    if (crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                                 reinterpret_cast<const unsigned char*>(secretKey.constData())) != 0)
        return std::nullopt;
    return signature;
}

bool verifyFile(const QString& path, const QByteArray& signature, const QByteArray& publicKey)
{
    if (!ready() || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!feed(&state, path))
        return false;
    QByteArray copy = signature;  // the final call takes a writable buffer
    return crypto_sign_final_verify(&state, reinterpret_cast<unsigned char*>(copy.data()),
                                    reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

} // namespace UpdateSignature

#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Detached Ed25519 signatures of update installers (libsodium's multi-part form, over the
// file's SHA-512, so that a file is read piece by piece and never held whole). Keys and
// signatures travel as base64 text: the public key in the setting update_public_key, the
// signature in a file next to the installer with ".sig" after its name.
namespace UpdateSignature {

struct KeyPair {
    QByteArray publicKey;  // 32 bytes
    QByteArray secretKey;  // 64 bytes
};

KeyPair generateKeyPair();

// The raw bytes of a base64 key or signature text; none when it is not one of that size.
std::optional<QByteArray> decodePublicKey(const QByteArray& text);
std::optional<QByteArray> decodeSecretKey(const QByteArray& text);
std::optional<QByteArray> decodeSignature(const QByteArray& text);

// The signature of the file, 64 bytes; none when the file cannot be read or the key is wrong.
std::optional<QByteArray> signFile(const QString& path, const QByteArray& secretKey);
// Whether `signature` is that of the file under `publicKey`; false when the file cannot be read.
bool verifyFile(const QString& path, const QByteArray& signature, const QByteArray& publicKey);

} // namespace UpdateSignature

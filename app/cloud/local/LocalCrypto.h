#pragma once
#include <QFuture>
#include <QString>

// Randomness and password hashing of the local cloud (libsodium).
namespace LocalCrypto {

// Initialises libsodium once; throws AppException when it cannot be used.
void initialize();

// `length` characters of A-Z a-z 0-9, uniformly drawn (28 for a user id).
QString randomId(int length);
// 32 random bytes as unpadded base64url: ID tokens and download tokens.
QString randomToken();

// An Argon2id hash string (crypto_pwhash_str, interactive limits) computed on a worker thread;
// the empty text when the hash could not be made (out of memory).
QFuture<QString> hashPassword(QString password);
// Whether `password` matches `hash`, checked on a worker thread.
QFuture<bool> verifyPassword(QString hash, QString password);
bool isPasswordHash(const QString& hash);

// The BLAKE2b digest (hexadecimal) of a secret that is kept only to be compared.
QString digest(const QString& secret);
// Compares two secrets in constant time.
bool sameSecret(const QString& a, const QString& b);

} // namespace LocalCrypto

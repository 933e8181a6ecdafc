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

// An Argon2id hash string (crypto_pwhash_str, at the cost below) computed on a worker thread;
// the empty text when the hash could not be made (out of memory).
QFuture<QString> hashPassword(QString password);
// The cost of the hashes made from then on: libsodium's interactive limits, which the program
// never changes; tests that make many accounts take the least cost, where a hash costs nothing.
// A hash is checked at the cost it was made with.
enum class HashCost { Interactive, LeastForTests };
void setHashCost(HashCost cost);
// Whether `password` matches `hash`, checked on a worker thread.
QFuture<bool> verifyPassword(QString hash, QString password);
bool isPasswordHash(const QString& hash);

// The BLAKE2b digest (hexadecimal) of a secret that is kept only to be compared.
QString digest(const QString& secret);
// Compares two secrets in constant time.
bool sameSecret(const QString& a, const QString& b);

} // namespace LocalCrypto

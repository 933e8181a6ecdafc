// Signs update installers for the program's installer check.
//   sign_update keygen <secret-key-file>     writes a new secret key (owner-only file) and
//                                           prints the public key for update_public_key
//   sign_update sign <secret-key-file> <file>  writes <file>.sig
//   sign_update verify <public-key> <file>     checks <file>.sig; exit code 0 when it holds
#include "update/UpdateSignature.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace {

// The result 2 marks a wrong call, so a script can tell it from the 1 that fail gives for an
// operation that went wrong.
int usage()
{
    std::fprintf(stderr,
                 "usage: sign_update keygen <secret-key-file>\n"
                 "       sign_update sign <secret-key-file> <file>\n"
                 "       sign_update verify <public-key> <file>\n");
    return 2;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "sign_update: %s\n", qPrintable(message));
    return 1;
}

// QSaveFile collects the bytes in a temporary file and puts it in place of path only at commit, so
// a failure before that leaves an existing file at path as it was. The permissions are set before
// the first byte is written, so the secret key is not stored under wider ones even briefly.
bool write(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(permissions) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// An empty file and one that cannot be opened both give an empty array; ok tells them apart.
QByteArray readAll(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Without the program name, args[0] is the command and the sizes below count it: "sign key.txt
    // setup.bin" gives 3.
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("keygen")) {
        // The commit in write would replace an existing key, and signatures could then no longer
        // be made for the public key handed out with it.
        if (QFile::exists(args[1]))
            return fail(args[1] + QStringLiteral(" exists already; it is left as it is"));
        const UpdateSignature::KeyPair pair = UpdateSignature::generateKeyPair();
        if (pair.secretKey.isEmpty())
            return fail(QStringLiteral("no key could be made"));
        if (!write(args[1], pair.secretKey.toBase64() + '\n', QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return fail(QStringLiteral("cannot write ") + args[1]);
        // Printed only after the secret key is stored, so a public key that appears here has its
        // counterpart on disk.
        std::printf("%s\n", pair.publicKey.toBase64().constData());
        return 0;
    }
    if (args.size() == 3 && args[0] == QLatin1String("sign")) {
        bool ok = false;
        const QByteArray keyText = readAll(args[1], &ok);
        if (!ok)
            return fail(QStringLiteral("cannot read ") + args[1]);
        const std::optional<QByteArray> key = UpdateSignature::decodeSecretKey(keyText);
        if (!key)
            return fail(args[1] + QStringLiteral(" does not hold a secret key"));
        const std::optional<QByteArray> signature = UpdateSignature::signFile(args[2], *key);
        if (!signature)
            return fail(QStringLiteral("cannot sign ") + args[2]);
        // A signature is no secret, so everyone may read it, unlike the key file. An earlier .sig
        // of the same file is replaced.
        if (!write(args[2] + QStringLiteral(".sig"), signature->toBase64() + '\n',
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther))
            return fail(QStringLiteral("cannot write ") + args[2] + QStringLiteral(".sig"));
        return 0;
    }
    if (args.size() == 3 && args[0] == QLatin1String("verify")) {
        const std::optional<QByteArray> key = UpdateSignature::decodePublicKey(args[1].toLatin1());
        if (!key)
            return fail(QStringLiteral("the public key is not one"));
        bool ok = false;
        const QByteArray signatureText = readAll(args[2] + QStringLiteral(".sig"), &ok);
        const std::optional<QByteArray> signature = UpdateSignature::decodeSignature(signatureText);
        // A missing .sig and one that does not decode end in the same message.
        if (!ok || !signature)
            return fail(QStringLiteral("no signature in ") + args[2] + QStringLiteral(".sig"));
        if (!UpdateSignature::verifyFile(args[2], *signature, *key))
            return fail(QStringLiteral("the signature does not hold"));
        std::printf("good signature\n");
        return 0;
    }
    // Reached by an unknown command or a wrong number of arguments, such as "sign" with a key but
    // no file.
    return usage();
}

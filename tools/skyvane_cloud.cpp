// Operates the embedded local cloud of a user's Skyvane data folder, as a deployment's
// administrator would in the cloud console:
//   skyvane-cloud [--data <folder>] verify <email>           marks the address verified
//   skyvane-cloud [--data <folder>] grant-admin <email>      gives the administrator role
//   skyvane-cloud [--data <folder>] withdraw-admin <email>   takes it back
//   skyvane-cloud [--data <folder>] reset-password <email> <code>
//                                    sets the new password read from the standard input, with
//                                    the code of a password-reset message in the outbox
// <folder> is the data folder that holds cloud/ and outbox/ (by default the current user's).
#include "cloud/local/LocalCloudAdmin.h"
#include "core/AppException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: skyvane-cloud [--data <folder>] verify <email>\n"
                 "       skyvane-cloud [--data <folder>] grant-admin <email>\n"
                 "       skyvane-cloud [--data <folder>] withdraw-admin <email>\n"
                 "       skyvane-cloud [--data <folder>] reset-password <email> <code>\n"
                 "           (the new password is read from the standard input)\n");
    return 2;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "skyvane-cloud: %s\n", qPrintable(message));
    return 1;
}

// One line of the standard input, not echoed when it is a terminal.
QString readPassword()
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::fprintf(stderr, "New password: ");
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Skyvane"_s);
    QStringList args = app.arguments().mid(1);
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (args.size() >= 2 && args[0] == u"--data"_s) {
        data = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty())
        return usage();
    const QString command = args[0];
    const bool oneAddress = command == u"verify"_s || command == u"grant-admin"_s || command == u"withdraw-admin"_s;
    if (!(oneAddress && args.size() == 2) && !(command == u"reset-password"_s && args.size() == 3))
        return usage();

    // An operator's typing error must not make an empty cloud somewhere else.
    const QString folder = QDir(data).filePath(u"cloud"_s);
    if (!QFileInfo::exists(folder + u"/cloud.db"_s))
        return fail(u"there is no local cloud in "_s + QDir::toNativeSeparators(data));
    const QString email = args[1];
    try {
        if (command == u"reset-password"_s) {
            LocalCloudAdmin::resetPassword(folder, email, args[2], readPassword());
            std::printf("The password of %s is changed.\n", qPrintable(email));
            return 0;
        }
        const QString uid = LocalCloudAdmin::uidOf(folder, email);
        if (command == u"verify"_s) {
            LocalCloudAdmin::setEmailVerified(folder, uid);
            std::printf("The address %s is verified.\n", qPrintable(email));
        } else {
            const bool grant = command == u"grant-admin"_s;
            LocalCloudAdmin::setAdmin(folder, uid, grant);
            std::printf(grant ? "%s is an administrator.\n" : "%s is no longer an administrator.\n", qPrintable(email));
        }
        return 0;
    } catch (const AppException& e) {
        return fail(e.message());
    }
}

// A Firebase project on a fixed loopback port, for running the program against it by hand:
// the accounts, tokens, files and functions fake with the documents fake behind it. Prints the
// settings to use and serves until it is stopped.
//   firebase_fake_server [port]   (default 18090)
#include "FirebaseTestCloud.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = true;
    const quint16 port = args.size() > 1 ? args.at(1).toUShort(&ok) : quint16(18090);
    if (!ok || port == 0) {
        std::fprintf(stderr, "usage: firebase_fake_server [port]\n");
        return 2;
    }
    FirebaseTestCloud cloud;
    if (!cloud.fake.server().listenOn(port)) {
        std::fprintf(stderr, "port %u is taken\n", unsigned(port));
        return 1;
    }
    for (const auto& [name, value] : cloud.settings())
        std::printf("export %s='%s'\n", FirebaseTestCloud::variable(name).constData(), qPrintable(value));
    std::fflush(stdout);
    // What the program sent that the services would refuse.
    QTimer report;
    qsizetype shown = 0;
    QObject::connect(&report, &QTimer::timeout, [&] {
        const QStringList violations = cloud.fake.violations();
        for (; shown < violations.size(); ++shown)
            std::fprintf(stderr, "refused: %s\n", qPrintable(violations.at(shown)));
        for (const QString& problem : cloud.firestore.takeProblems())
            std::fprintf(stderr, "refused: %s\n", qPrintable(problem));
    });
    report.start(500);
    return app.exec();
}

// Every page and dialog of the program opened once in the real window: none may ask for a QML
// module, plugin or file that this machine lacks, and none may end the program.
#include "JourneyProgram.h"
#include "navigation/Pages.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class JourneyEveryPage : public QObject {
    Q_OBJECT
private slots:
    void everyPageOpens()
    {
        JourneyProgram program;
        JOURNEY(program, program.start());
        JOURNEY(program, program.signUp(u"Nadia"_s, u"nadia@example.com"_s, u"altocumulus"_s));
        const QVariantMap user{{u"uid"_s, u"someone"_s}, {u"name"_s, u"Nadia"_s}, {u"email"_s, u"nadia@example.com"_s},
                               {u"avatarUrl"_s, QVariant()}};
        QStringList refused;
        const QList<Page> pages = Pages::all();
        for (const Page page : pages) {
            // The start's own pages replace the whole stack; every run opens them.
            if (page == Page::Splash || page == Page::AuthWrapper)
                continue;
            const QString name = Pages::name(page);
            // A page that needs more construction values names them one at a time; each gets
            // an empty value of the kinds QML takes, until the page opens.
            QVariantMap values{{u"user"_s, user}, {u"title"_s, name}};
            static const QRegularExpression required(uR"(Required property (\w+) was not initialized)"_s);
            static const QVariantList blanks{QString(), 0, QVariantMap(), QVariantList(), false};
            QHash<QString, int> tried;
            bool opened = false;
            while (!(opened = program.push(Pages::url(page), values))) {
                const QRegularExpressionMatch missing = required.match(program.lastError());
                if (!missing.hasMatch())
                    break;
                const QString property = missing.captured(1);
                const int attempt = tried[property]++;
                if (attempt >= blanks.size())
                    break;
                values.insert(property, blanks[attempt]);
            }
            if (!opened)
                refused << name + u": "_s + program.lastError();
            program.items();
            QVERIFY2(program.isRunning(), qPrintable(name + u" ended the program:\n"_s + program.output().right(3000)));
            program.snap(name);
            JOURNEY(program, program.popToFirst());
            JOURNEY(program, program.waitFor(u"DOSSIER DE VOL"_s));
        }
        // A page that needs values of its own refuses the generic ones; that is no missing piece.
        if (!refused.isEmpty())
            qInfo("Pages that took other construction values:\n%s", qPrintable(refused.join(u'\n')));
        QVERIFY2(program.missingPieces().isEmpty(), qPrintable(program.missingPieces().join(u'\n')));
        program.stop();
    }
};

QTEST_GUILESS_MAIN(JourneyEveryPage)
#include "journey_every_page.moc"

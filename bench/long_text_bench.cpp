// Long-text benchmark: the time one plain Text 800 px wide takes to lay out a long text, for a
// text without a break opportunity ('W' repeated) and for NOTAM words, wrapped at word
// boundaries or anywhere (Text.Wrap, Text.WrapAnywhere) and as a card shows it (two lines,
// elided). A measurement only; never registered with CTest. Run it with:
//   build/bench/bench_long_text [--sizes 20000,100000,200000,1000000]
#include "HostileTexts.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Milliseconds from giving the text to its laid-out height.
qint64 layOut(QQmlEngine& engine, const QByteArray& properties, const QString& text)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nText { width: 800; textFormat: Text.PlainText; " + properties + " }\n", QUrl());
    const std::unique_ptr<QObject> item(component.create());
    if (!item) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return -1;
    }
    QElapsedTimer clock;
    clock.start();
    item->setProperty("text", text);
    (void)item->property("implicitHeight").toDouble();
    (void)item->property("lineCount").toInt();
    return clock.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption sizesOption(u"sizes"_s, u"Text lengths in characters, comma-separated."_s, u"list"_s,
                                         u"20000,100000,200000,1000000"_s);
    parser.addOption(sizesOption);
    parser.process(app);

    const QList<std::pair<const char*, QByteArray>> layouts{
        {"Text.Wrap", "wrapMode: Text.Wrap"},
        {"Text.WrapAnywhere", "wrapMode: Text.WrapAnywhere"},
        {"card (2 lines, elided)", "wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight"},
    };
    QQmlEngine engine;
    std::printf("%-9s  %-9s  %-24s  %10s\n", "chars", "text", "layout", "ms");
    for (const QString& size : parser.value(sizesOption).split(u',')) {
        const qsizetype n = size.toLongLong();
        const QList<std::pair<const char*, QString>> texts{{"no break", QString(n, u'W')}, {"words", longNotamText(n)}};
        for (const auto& [textName, text] : texts)
            for (const auto& [layoutName, properties] : layouts) {
                std::printf("%-9lld  %-9s  %-24s  %10lld\n", static_cast<long long>(n), textName, layoutName,
                            static_cast<long long>(layOut(engine, properties, text)));
                std::fflush(stdout);
            }
    }
    return 0;
}

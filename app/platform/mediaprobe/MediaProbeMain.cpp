// mediaprobe: makes one video player with the multimedia back-end QtMultimedia picks here, as
// the application would, and says whether it can play: exit 0 when it can, 2 with the reason
// on the standard output when the player says it cannot. A back-end that stops the process
// (Qt 6.4 aborts when it has none, and crashes with a GStreamer lacking its elements) stops
// only this one. So does GStreamer crashing inside itself under the sanitizers
// (scripts/sanitize), which would otherwise end the test, or the program, that asked.
#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QVideoSink>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QMediaPlayer player;
    QAudioOutput audio;
    QVideoSink sink;
    player.setAudioOutput(&audio);
    player.setVideoSink(&sink);
    if (!player.isAvailable()) {
        const QString reason = player.errorString().isEmpty() ? QStringLiteral("no multimedia back-end is available")
                                                              : player.errorString();
        std::printf("%s\n", qPrintable(reason));
        return 2;
    }
    return 0;
}

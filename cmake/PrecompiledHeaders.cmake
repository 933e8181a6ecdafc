# The headers precompiled once per target instead of parsed again in every source: the standard
# library, Qt and QCoro headers that most sources include (parsing them was most of a compile).
# Only outside headers: a change to one of ours rebuilds what includes it and no more. The sources
# still include what they use; the list only makes it cheap.
#
# Each heavier header here costs every source of the target a little (the compiler loads the whole
# precompiled state), so a header stays in only while it pays for itself; QtConcurrent, say, is
# left out: few sources include it and it adds a third to the precompiled state.

set(SKYVANE_PCH_HEADERS
    <algorithm> <chrono> <cmath> <cstdio> <cstring> <exception> <functional> <limits> <memory>
    <optional> <stdexcept> <utility> <vector>
    # QtCore
    <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QFile> <QFileInfo> <QHash>
    <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QObject> <QPointer>
    <QRegularExpression> <QSaveFile> <QSet> <QString> <QStringList> <QTimer> <QUrl> <QUrlQuery>
    <QVariant> <QVariantMap>
    # QtGui, QtNetwork
    <QColor> <QImage> <QPainter> <QPainterPath>
    <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest>
    # QtQml (qqmlprivate.h: what every compiled QML file includes), QtQuick
    <QJSValue> <QQmlComponent> <QQmlEngine> <QQmlParserStatus> <QtQml/qqmlregistration.h>
    <QtQml/qqmlprivate.h>
    <QQuickItem> <QQuickWindow>
    # QCoro
    <QCoroTask> <QCoroSignal> <QCoroFuture> <QCoroTimer>)

# The tests' share on top: QtTest and what the fixtures and harnesses use.
set(SKYVANE_TEST_PCH_HEADERS
    ${SKYVANE_PCH_HEADERS}
    <QtTest> <QSignalSpy> <QGuiApplication> <QProcess> <QTemporaryDir> <QElapsedTimer> <QEventLoop>
    <QQmlContext> <QQuickView> <QTcpServer> <QDirIterator>)

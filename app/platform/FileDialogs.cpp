#include "FileDialogs.h"

#include "AppDirectories.h"
#include "core/Logging.h"
#include "LocalFile.h"

#include <QCoroSignal>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

FileDialogs* s_instance = nullptr;

// Turns the dialog's accepted/rejected signals into one awaitable signal.
class DialogOutcome : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::optional<QString> path;
public slots:
    void accepted()
    {
        const QUrl file = sender() ? sender()->property("selectedFile").toUrl() : QUrl();
        if (file.isLocalFile())
            path = file.toLocalFile();
        // A name typed into Qt Quick's own save dialog comes back as a bare path.
        else if (file.scheme().isEmpty() && QDir::isAbsolutePath(file.path()))
            path = QDir::cleanPath(file.path());
        emit done();
    }
    void rejected() { emit done(); }
signals:
    void done();
};

QWindow* dialogParent()
{
    if (QWindow* focused = QGuiApplication::focusWindow())
        return focused;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows)
        if (window->isVisible())
            return window;
    return nullptr;
}

// Shows one FileDialog of `mode` ("OpenFile", "SaveFile") with `properties` and waits for it.
QCoro::Task<std::optional<QString>> runDialog(QQmlEngine* engine, QString mode, QVariantMap properties)
{
    if (!engine)
        co_return std::nullopt;
    QQmlComponent component(engine);
    // QtQuick.Controls first: it names the style whose dialog files the engine's selector picks.
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Dialogs\nFileDialog { fileMode: FileDialog."
                          + mode.toLatin1() + " }\n",
                      QUrl(u"qrc:/qt/qml/Skyvane/platform/FileDialog"_s + mode + u".qml"_s));
    if (QWindow* parent = dialogParent())
        properties.insert(u"parentWindow"_s, QVariant::fromValue(parent));
    QPointer<QObject> dialog = component.createWithInitialProperties(properties);
    if (!dialog) {
        qCWarning(lcPlatform, "Cannot open the file dialog: %s", qPrintable(component.errorString()));
        co_return std::nullopt;
    }
    DialogOutcome outcome;
    QObject::connect(dialog, SIGNAL(accepted()), &outcome, SLOT(accepted()));
    QObject::connect(dialog, SIGNAL(rejected()), &outcome, SLOT(rejected()));
    QObject::connect(dialog, SIGNAL(destroyed()), &outcome, SLOT(rejected()));
    QMetaObject::invokeMethod(dialog, "open");
    co_await qCoro(&outcome, &DialogOutcome::done);
    if (dialog) {
        QObject::disconnect(dialog, nullptr, &outcome, nullptr);
        dialog->deleteLater();
    }
    co_return outcome.path;
}

QVariantMap commonProperties(const QString& title, const QString& filterName, const QStringList& extensions)
{
    QVariantMap properties{{u"nameFilters"_s, QStringList{FileDialogs::nameFilter(filterName, extensions)}}};
    if (!title.isEmpty())
        properties.insert(u"title"_s, title);
    return properties;
}

} // namespace

QString FileDialogs::nameFilter(const QString& name, const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << u"*."_s + extension;
    return name + u" ("_s + patterns.join(u' ') + u")"_s;
}

QCoro::Task<std::optional<QString>> FileDialogs::saveFile(QQmlEngine* engine, QString title, QString suggestedName,
                                                          QString filterName, QStringList extensions, QByteArray content)
{
    const std::optional<QString> path = co_await saveFileName(engine, title, suggestedName, filterName, extensions);
    if (path)
        LocalFile::write(*path, content);
    co_return path;
}

FileDialogs* FileDialogs::instance()
{
    static QtFileDialogs qtDialogs;
    return s_instance ? s_instance : &qtDialogs;
}

void FileDialogs::setInstance(FileDialogs* dialogs)
{
    s_instance = dialogs;
}

QCoro::Task<std::optional<QString>> QtFileDialogs::openFile(QQmlEngine* engine, QString title, QString filterName,
                                                            QStringList extensions)
{
    co_return co_await runDialog(engine, u"OpenFile"_s, commonProperties(title, filterName, extensions));
}

QCoro::Task<std::optional<QString>> QtFileDialogs::saveFileName(QQmlEngine* engine, QString title,
                                                                QString suggestedName, QString filterName,
                                                                QStringList extensions)
{
    QVariantMap properties = commonProperties(title, filterName, extensions);
    const QString folder = AppDirectories::documents();
    properties.insert(u"currentFolder"_s, QUrl::fromLocalFile(folder));
    properties.insert(u"selectedFile"_s, QUrl::fromLocalFile(folder + u'/' + suggestedName));
    if (!extensions.isEmpty())
        properties.insert(u"defaultSuffix"_s, extensions.first());
    properties.insert(u"acceptLabel"_s, u"Save"_s);
    co_return co_await runDialog(engine, u"SaveFile"_s, properties);
}

#include "FileDialogs.moc"

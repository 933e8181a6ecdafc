#include "FileDialogs.h"

#include "AppDirectories.h"
#include "core/Logging.h"
#include "LocalFile.h"

#include <QCoroSignal>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>
#include <memory>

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
    // Qt's own chooser lives in a Qt Quick window; a native one takes any.
    if (auto* focused = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow()))
        return focused;
    QWindow* any = nullptr;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (!window->isVisible())
            continue;
        if (qobject_cast<QQuickWindow*>(window))
            return window;
        if (!any)
            any = window;
    }
    return any;
}

// The first error of a component, without its address, for the user; all of them on the console.
QString reasonOf(const QQmlComponent& component)
{
    const QList<QQmlError> errors = component.errors();
    qCWarning(lcPlatform, "The file dialog cannot load: %s", qPrintable(component.errorString().trimmed()));
    return errors.isEmpty() ? u"le composant ne se charge pas"_s : errors.first().description();
}

// Where the platform has no chooser of its own, QtQuick.Dialogs loads its Qt Quick one from this
// file when the dialog opens. Qt 6.4 only warns when that file cannot load (a module it imports,
// Qt.labs.folderlistmodel, is not installed...) and then crashes. Loading the file first in
// the same engine meets the same errors without the crash; the engine keeps what it compiled.
const QUrl kQuickFileDialog(u"qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/FileDialog.qml"_s);

// Why Qt's own chooser cannot be made in `engine`; nothing when it can. Checked once per engine.
std::optional<QString> quickDialogProblem(QQmlEngine* engine)
{
    static QHash<QQmlEngine*, std::optional<QString>> checked;
    if (const auto known = checked.constFind(engine); known != checked.constEnd())
        return *known;
    std::optional<QString> problem;
    QQmlComponent component(engine, kQuickFileDialog);
    if (!component.isReady()) {
        problem = reasonOf(component);
    } else {
        // Qt makes one from it too: a file that compiles but cannot be made fails the same way.
        std::unique_ptr<QObject> made(component.create());
        if (!made)
            problem = reasonOf(component);
    }
    checked.insert(engine, problem);
    QObject::connect(engine, &QObject::destroyed, [engine] { checked.remove(engine); });
    return problem;
}

// Shows one FileDialog of `mode` ("OpenFile", "SaveFile") with `properties` and waits for it.
QCoro::Task<std::optional<QString>> runDialog(QQmlEngine* engine, QString mode, QVariantMap properties)
{
    if (!engine)
        throw FileDialogError(u"aucune vue ne peut l'accueillir"_s);
    QQmlComponent component(engine);
    // QtQuick.Controls first: it names the style whose dialog files the engine's selector picks.
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Dialogs\nFileDialog { fileMode: FileDialog."
                          + mode.toLatin1() + " }\n",
                      QUrl(u"qrc:/qt/qml/Skyvane/platform/FileDialog"_s + mode + u".qml"_s));
    if (!component.isReady())
        throw FileDialogError(reasonOf(component));
    if (const std::optional<QString> problem = quickDialogProblem(engine))
        throw FileDialogError(*problem);
    if (QWindow* parent = dialogParent())
        properties.insert(u"parentWindow"_s, QVariant::fromValue(parent));
    QPointer<QObject> dialog = component.createWithInitialProperties(properties);
    if (!dialog)
        throw FileDialogError(reasonOf(component));
    DialogOutcome outcome;
    QObject::connect(dialog, SIGNAL(accepted()), &outcome, SLOT(accepted()));
    QObject::connect(dialog, SIGNAL(rejected()), &outcome, SLOT(rejected()));
    QObject::connect(dialog, SIGNAL(destroyed()), &outcome, SLOT(rejected()));
    QMetaObject::invokeMethod(dialog, "open");
    // A dialog that did not open would never answer.
    if (!dialog->property("visible").toBool()) {
        qCWarning(lcPlatform, "The file dialog did not open (no window can hold it)");
        delete dialog.data();
        throw FileDialogError(u"aucune fenêtre ne peut l'accueillir"_s);
    }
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

FileDialogError::FileDialogError(const QString& reason)
    : AppException(u"Le sélecteur de fichiers ne peut pas s'ouvrir : "_s + reason), m_reason(reason)
{
}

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
                                                            QStringList extensions, StartFolder from)
{
    QVariantMap properties = commonProperties(title, filterName, extensions);
    const QString documents = AppDirectories::documents();
    const bool inDocuments = from == StartFolder::Documents && QDir(documents).exists();
    const QString folder = inDocuments ? documents : QDir::homePath();
    properties.insert(u"currentFolder"_s, QUrl::fromLocalFile(folder));
    co_return co_await runDialog(engine, u"OpenFile"_s, properties);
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

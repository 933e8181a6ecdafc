#include "ImagePicker.h"

#include "core/Logging.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

ImagePicker* s_instance = nullptr;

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

} // namespace

const QStringList& ImagePicker::extensions()
{
    static const QStringList list{u"jpg"_s,  u"jpeg"_s, u"png"_s, u"bmp"_s, u"webp"_s,
                                  u"gif"_s,  u"tif"_s,  u"tiff"_s, u"apng"_s};
    return list;
}

QString ImagePicker::nameFilter()
{
    QStringList patterns;
    for (const QString& extension : extensions())
        patterns << u"*."_s + extension;
    return u"Images ("_s + patterns.join(u' ') + u")"_s;
}

ImagePicker* ImagePicker::instance()
{
    static QtImagePicker qtPicker;
    return s_instance ? s_instance : &qtPicker;
}

void ImagePicker::setInstance(ImagePicker* picker)
{
    s_instance = picker;
}

QCoro::Task<std::optional<QString>> QtImagePicker::pickImage(QQmlEngine* engine)
{
    if (!engine)
        co_return std::nullopt;
    QQmlComponent component(engine);
    component.setData("import QtQuick\nimport QtQuick.Dialogs\n"
                      "FileDialog { fileMode: FileDialog.OpenFile }\n",
                      QUrl(u"qrc:/qt/qml/Skyvane/platform/ImagePickerDialog.qml"_s));
    QVariantMap properties{{u"nameFilters"_s, QStringList{nameFilter()}}};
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

#include "ImagePicker.moc"

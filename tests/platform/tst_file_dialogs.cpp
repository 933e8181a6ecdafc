// The Qt file choosers on this machine's QtQuick.Dialogs: a chooser whose QML cannot load (a
// module it imports hidden from the engine) or that no window can hold fails with a clear
// FileDialogError and the program goes on; one that can load opens and answers its cancel.
// The choosers that cannot load come first: once a process has loaded a QML module, every
// engine of the process finds it.
#include "AwaitTask.h"
#include "HiddenQmlModule.h"
#include "platform/FileDialogs.h"
#include "platform/ImagePicker.h"
#include "QmlHarness.h"
#include "TestMain.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"Choisir le fichier"_s;

QCoro::Task<std::optional<QString>> ask(const QString& mode, QQmlEngine* engine)
{
    // Named values only: g++ 12 mishandles braced lists and temporaries inside a co_await.
    QtFileDialogs dialogs;
    const QString pdfFilter = u"PDF"_s;
    const QStringList pdf{u"pdf"_s};
    const QString suggested = u"Nav_LOG.xlsx"_s;
    const QString excelFilter = u"Excel"_s;
    const QStringList xlsx{u"xlsx"_s};
    const FileDialogs::StartFolder documents = FileDialogs::StartFolder::Documents;
    if (mode == u"open"_s)
        co_return co_await dialogs.openFile(engine, kTitle, pdfFilter, pdf, documents);
    if (mode == u"save"_s)
        co_return co_await dialogs.saveFileName(engine, kTitle, suggested, excelFilter, xlsx);
    QtImagePicker picker;
    co_return co_await picker.pickImage(engine);
}

std::optional<FileDialogError> failureOf(QCoro::Task<std::optional<QString>> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const FileDialogError& e) {
        return e;
    }
    return std::nullopt;
}

// The harness's window, shown and holding a plain page.
bool showPage(QmlHarness& harness)
{
    if (!harness.setContent("import QtQuick\nRectangle { color: \"#202020\" }\n"))
        return false;
    harness.view.show();
    harness.view.requestActivate();
    return QTest::qWaitForWindowExposed(&harness.view);
}

} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void aChooserThatCannotLoadFailsClearly_data()
    {
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QString>("mode");
        // The dialog type itself first: the others load it.
        QTest::newRow("no dialogs module") << u"QtQuick.Dialogs"_s << u"open"_s;
        QTest::newRow("no folder model, open") << u"Qt.labs.folderlistmodel"_s << u"open"_s;
        QTest::newRow("no folder model, save") << u"Qt.labs.folderlistmodel"_s << u"save"_s;
        QTest::newRow("no folder model, image") << u"Qt.labs.folderlistmodel"_s << u"image"_s;
    }

    void aChooserThatCannotLoadFailsClearly()
    {
        QFETCH(QString, hidden);
        QFETCH(QString, mode);
        const HiddenQmlModule module(hidden);
        QVERIFY(module.isValid());
        QmlHarness harness;
        module.applyTo(harness.view.engine());
        QVERIFY(showPage(harness));

        const std::optional<FileDialogError> failure = failureOf(ask(mode, harness.view.engine()));
        QVERIFY(failure);
        QVERIFY2(failure->reason().contains(u"module \""_s + hidden + u"\" is not installed"_s),
                 qPrintable(failure->reason()));
        QCOMPARE(failure->message(), u"Le sélecteur de fichiers ne peut pas s'ouvrir : "_s + failure->reason());
        // Asked again, it says the same and the window is still there.
        const std::optional<FileDialogError> again = failureOf(ask(mode, harness.view.engine()));
        QVERIFY(again);
        QCOMPARE(again->reason(), failure->reason());
        QVERIFY(harness.view.isExposed());
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }

    void aChooserWithoutAnEngineFails()
    {
        QVERIFY(failureOf(ask(u"open"_s, nullptr)));
    }

    // Qt's own chooser opens only in a Qt Quick window: with none shown it would never answer.
    void aChooserNoWindowCanHoldFails()
    {
        QmlHarness harness;
        const std::optional<FileDialogError> failure = failureOf(ask(u"open"_s, harness.view.engine()));
        QVERIFY(failure);
        QVERIFY(!failure->reason().isEmpty());
    }

    void aChooserOpensAndAnswersItsCancel_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("open") << u"open"_s;
        QTest::newRow("save") << u"save"_s;
    }

    void aChooserOpensAndAnswersItsCancel()
    {
        QFETCH(QString, mode);
        QmlHarness harness;
        QVERIFY(showPage(harness));
        struct Outcome {
            bool done = false;
            std::optional<QString> path;
            QString error;
        } outcome;
        auto run = [](QString mode, QQmlEngine* engine, Outcome* out) -> QCoro::Task<> {
            try {
                out->path = co_await ask(mode, engine);
            } catch (...) {
                out->error = errorText(std::current_exception());
            }
            out->done = true;
        };
        QCoro::Task<> running = run(mode, harness.view.engine(), &outcome);
        QVERIFY2(!outcome.done, qPrintable(outcome.error));
        // The chooser is on the window, its title shown.
        QQuickItem* root = harness.view.contentItem();
        QTRY_VERIFY(findText(root, kTitle) && findText(root, kTitle)->isVisible());
        QTest::keyClick(&harness.view, Qt::Key_Escape);
        QTRY_VERIFY(outcome.done);
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QVERIFY(!outcome.path);
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(FileDialogsTest)
#include "tst_file_dialogs.moc"

// The program's file dialogs are Qt Quick's own, opened in a view prepared as the program's:
// they come in the controls' style (Material, dark like the pages, its folder bar readable), not
// as the Basic dialog in light colours around dark controls; a save dialog's button says Save;
// Cancel answers nothing; a name typed in the save dialog is the file chosen.
#include "platform/AppDirectories.h"
#include "platform/FileDialogs.h"
#include "QmlHarness.h"
#include "TestMain.h"

#include <QQmlContext>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> choose(QQmlEngine* engine, bool save, std::optional<QString>* chosen, bool* done)
{
    QtFileDialogs dialogs;
    const QStringList excel{u"xlsx"_s};
    const QStringList pdf{u"pdf"_s};
    const FileDialogs::StartFolder documents = FileDialogs::StartFolder::Documents;
    if (save)
        *chosen = co_await dialogs.saveFileName(engine, u"Save"_s, u"log.xlsx"_s, u"Excel"_s, excel);
    else
        *chosen = co_await dialogs.openFile(engine, QString(), u"PDF"_s, pdf, documents);
    *done = true;
}

// The item of the popup whose content was made from the dialog's QML file, once shown.
QQuickItem* dialogItem(QQuickItem* root)
{
    if (root->inherits("QQuickPopupItem") && root->isVisible()) {
        auto* background = root->property("background").value<QQuickItem*>();
        const QQmlContext* context = background ? qmlContext(background) : nullptr;
        if (context && context->baseUrl().fileName() == u"FileDialog.qml"_s)
            return root;
    }
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = dialogItem(child))
            return found;
    return nullptr;
}

QQuickItem* itemNamed(QQuickItem* root, const QString& objectName)
{
    if (root->objectName() == objectName && root->isVisible())
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = itemNamed(child, objectName))
            return found;
    return nullptr;
}

QQuickItem* buttonNamed(QQuickItem* root, const QString& text)
{
    if (root->inherits("QQuickAbstractButton") && root->property("text").toString() == text && root->isVisible())
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = buttonNamed(child, text))
            return found;
    return nullptr;
}

} // namespace

class FileDialogStyleTest : public QObject {
    Q_OBJECT
private slots:
    void inTheProgramsStyle_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("accept");
        QTest::newRow("open a file") << false << u"Open"_s;
        QTest::newRow("save a file") << true << u"Save"_s;
    }

    void inTheProgramsStyle()
    {
        QFETCH(bool, save);
        QFETCH(QString, accept);
        QmlHarness harness;
        QVERIFY(harness.setContent("import QtQuick\nItem {}\n"));
        harness.view.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&harness.view));

        std::optional<QString> chosen = u"not answered"_s;
        bool done = false;
        QCoro::Task<> task = choose(harness.view.engine(), save, &chosen, &done);
        QQuickItem* dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = dialogItem(harness.view.contentItem())) && shownInFull(dialog), 30000);

        // Dark like the pages around it, as the controls in it are.
        auto* background = dialog->property("background").value<QQuickItem*>();
        QVERIFY2(background->property("color").value<QColor>().lightness() < 100,
                 qPrintable(background->property("color").value<QColor>().name()));

        // The button that takes the choice says what it does.
        QVERIFY(buttonNamed(dialog, accept));
        QQuickItem* cancel = buttonNamed(dialog, u"Cancel"_s);
        QVERIFY(cancel);
        QTest::mouseClick(&harness.view, Qt::LeftButton, {}, centreOf(cancel));
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        QCOMPARE(chosen, std::nullopt);
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }

    // The pilot types the name of the file to save in the dialog's own field.
    void aNameTypedIsTheFileSaved()
    {
        QVERIFY(QDir().mkpath(AppDirectories::documents()));
        QmlHarness harness;
        QVERIFY(harness.setContent("import QtQuick\nItem {}\n"));
        harness.view.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&harness.view));

        std::optional<QString> chosen;
        bool done = false;
        QCoro::Task<> task = choose(harness.view.engine(), true, &chosen, &done);
        QQuickItem* dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = dialogItem(harness.view.contentItem())) && shownInFull(dialog), 30000);
        QQuickItem* field = itemNamed(dialog, u"fileNameTextField"_s);
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), u"log.xlsx"_s);
        QTest::mouseClick(&harness.view, Qt::LeftButton, {}, centreOf(field));
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(&harness.view, Qt::Key_A, Qt::ControlModifier);
        for (const char key : QByteArray("route-fes.xlsx"))
            QTest::keyClick(&harness.view, key);
        QTest::keyClick(&harness.view, Qt::Key_Return);
        QQuickItem* save = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((save = buttonNamed(dialog, u"Save"_s)) && save->isEnabled(), 30000);
        QTest::mouseClick(&harness.view, Qt::LeftButton, {}, centreOf(save));
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        QCOMPARE(chosen, std::optional<QString>(AppDirectories::documents() + u"/route-fes.xlsx"_s));
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(FileDialogStyleTest)
#include "tst_file_dialog_style.moc"

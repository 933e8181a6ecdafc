// The design tokens against what the rest of the program sets up: the style's accent and the
// installed fonts.
#include "QmlHarness.h"
#include "TestMain.h"

#include <QFontDatabase>
#include <QMetaProperty>
#include <QQuickItem>
#include <QSettings>

using namespace Qt::StringLiterals;

class TokensTest : public QObject {
    Q_OBJECT

    // An item holding the tokens and the accent Material gives the controls.
    static QQuickItem* probe(QmlHarness& harness)
    {
        return harness.setContent("import QtQuick\nimport QtQuick.Controls.Material\nimport Skyvane\n"
                                  "Item {\n"
                                  "    property color materialAccent: Material.accent\n"
                                  "    property QtObject tokens: Tokens\n"
                                  "}\n");
    }

private slots:
    // Views that draw the accent themselves use the token; the controls use the style's.
    void accentIsTheStyleAccent()
    {
        QSettings style(u":/qtquickcontrols2.conf"_s, QSettings::IniFormat);
        const QColor styleAccent(style.value(u"Material/Accent"_s).toString());
        QVERIFY2(styleAccent.isValid(), "the style file sets no Material accent");

        QmlHarness harness;
        QQuickItem* root = probe(harness);
        QVERIFY2(root, qPrintable(harness.warnings.join(u'\n')));
        auto* tokens = root->property("tokens").value<QObject*>();
        QVERIFY(tokens);
        QCOMPARE(tokens->property("accent").value<QColor>(), styleAccent);
        QCOMPARE(root->property("materialAccent").value<QColor>(), styleAccent);
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }

    // A family that is not installed falls back to another face without a word.
    void everyFontTokenIsAnInstalledFamily()
    {
        QmlHarness harness;
        QQuickItem* root = probe(harness);
        QVERIFY2(root, qPrintable(harness.warnings.join(u'\n')));
        auto* tokens = root->property("tokens").value<QObject*>();
        QVERIFY(tokens);
        const QStringList families = QFontDatabase::families();
        const QMetaObject* meta = tokens->metaObject();
        int fonts = 0;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!QByteArray(property.name()).endsWith("Font"))
                continue;
            const QString family = property.read(tokens).toString();
            QVERIFY2(families.contains(family), qPrintable(u"%1: %2 is not installed"_s.arg(QString::fromLatin1(property.name()), family)));
            ++fonts;
        }
        QVERIFY2(fonts >= 2, "the tokens name fewer fonts than the views use");
    }
};

SKYVANE_TEST_MAIN(TokensTest)
#include "tst_tokens.moc"

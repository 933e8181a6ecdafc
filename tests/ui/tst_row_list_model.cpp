// The rows a screen's state shows in a list: each role as a delegate's property, and new rows
// that change only what differs, so that the delegates of the rows still shown stay.
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/RowListModel.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Hands a RowListModel one list of rows after another through setRows, and checks the result both
// in the model's signals and in the delegates of a QML Repeater. The pairs given here become maps
// keyed by role name, and those keys must match the roles passed to the model's constructor. The
// QML side reads the same names as required properties, so a role renamed in one place has to be
// renamed in all three.
QList<QVariantMap> rowsOf(const QList<std::pair<QString, bool>>& rows)
{
    QList<QVariantMap> out;
    for (const auto& [title, ticked] : rows)
        out.append({{u"title"_s, title}, {u"ticked"_s, ticked}});
    return out;
}

} // namespace

class RowListModelTest : public QObject {
    Q_OBJECT

    // A repeater over the rows, each delegate a text "index:title:ticked".
    static QQuickItem* repeaterOver(QmlHarness& harness, RowListModel* rows)
    {
        // The alias on the root lets the C++ helpers below reach the Repeater. The delegate's
        // index comes from the view, while title and ticked come from the model's roles.
        return harness.setContent("pragma ComponentBehavior: Bound\nimport QtQuick\nimport Skyvane\n"
                                  "Column {\n"
                                  "    required property RowListModel rows\n"
                                  "    property alias repeater: repeater\n"
                                  "    Repeater {\n"
                                  "        id: repeater\n"
                                  "        model: parent.rows\n"
                                  "        Text {\n"
                                  "            id: row\n"
                                  "            required property int index\n"
                                  "            required property string title\n"
                                  "            required property bool ticked\n"
                                  "            text: row.index + \":\" + row.title + \":\" + row.ticked\n"
                                  "        }\n"
                                  "    }\n"
                                  "}\n",
                                  {{u"rows"_s, QVariant::fromValue(rows)}});
    }

    // Reads the delegates' texts in row order. The Repeater is driven by property and method name
    // because its C++ class is not public in Qt Quick. A row without a delegate gives "-", so the
    // comparison fails with a visible gap.
    static QStringList shown(QQuickItem* root)
    {
        auto* repeater = root->property("repeater").value<QQuickItem*>();
        QStringList texts;
        for (int i = 0; i < repeater->property("count").toInt(); ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            texts.append(item ? item->property("text").toString() : u"-"_s);
        }
        return texts;
    }

    // The Repeater owns the item returned, so the pointer serves for identity checks only while
    // its row is shown.
    static QQuickItem* itemAt(QQuickItem* root, int index)
    {
        auto* repeater = root->property("repeater").value<QQuickItem*>();
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
        return item;
    }

private slots:
    void delegatesShowTheRolesAndFollowTheRows()
    {
        RowListModel rows({"title", "ticked"});
        // Attached before the first setRows so that the insertions into the empty model are
        // checked too. It reports a broken model rule as a test failure.
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setRows(rowsOf({{u"METAR / TAF / SIGMET"_s, true}, {u"Carte TEMSI"_s, true}}));
        // Declared after the model, so the harness is destroyed first and the delegates never
        // outlive their rows.
        QmlHarness harness;
        QQuickItem* root = repeaterOver(harness, &rows);
        QVERIFY(root);
        QCOMPARE(shown(root), (QStringList{u"0:METAR / TAF / SIGMET:true"_s, u"1:Carte TEMSI:true"_s}));
        QQuickItem* first = itemAt(root, 0);

        // One row changes: the other keeps its delegate.
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        rows.setRows(rowsOf({{u"METAR / TAF / SIGMET"_s, true}, {u"Carte TEMSI"_s, false}}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(shown(root), (QStringList{u"0:METAR / TAF / SIGMET:true"_s, u"1:Carte TEMSI:false"_s}));
        // Comparing pointers matters: a model reset would show the same texts but build new
        // delegates.
        QCOMPARE(itemAt(root, 0), first);

        // More rows, then fewer.
        QSignalSpy count(&rows, &RowListModel::countChanged);
        // The first two rows are unchanged and only the third is new, so the delegate of row 0
        // must survive.
        rows.setRows(rowsOf({{u"METAR / TAF / SIGMET"_s, true}, {u"Carte TEMSI"_s, false}, {u"NOTAMs"_s, true}}));
        QCOMPARE(rows.count(), 3);
        QCOMPARE(shown(root).last(), u"2:NOTAMs:true"_s);
        QCOMPARE(itemAt(root, 0), first);
        rows.setRows(rowsOf({{u"NOTAMs"_s, true}}));
        QCOMPARE(rows.count(), 1);
        // The spy was attached at two rows, so it sees 2 to 3 and 3 to 1: one signal for each
        // setRows call, even when two rows go at once.
        QCOMPARE(count.size(), 2);
        QCOMPARE(shown(root), QStringList{u"0:NOTAMs:true"_s});
        rows.setRows({});
        QCOMPARE(shown(root), QStringList{});
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }

    // The same rows again change nothing.
    void sameRowsSayNothing()
    {
        RowListModel rows({"title", "ticked"});
        rows.setRows(rowsOf({{u"A"_s, true}, {u"B"_s, false}}));
        // The spies start after the first setRows, so its insertions are not counted.
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy count(&rows, &RowListModel::countChanged);
        rows.setRows(rowsOf({{u"A"_s, true}, {u"B"_s, false}}));
        QCOMPARE(changed.size() + inserted.size() + removed.size() + count.size(), 0);
        QCOMPARE(rows.value(1, "title").toString(), u"B"_s);
        // Row 2 is one past the end of two rows. It gives an invalid value, as does an unknown
        // role on the next line.
        QVERIFY(!rows.value(2, "title").isValid());
        QVERIFY(!rows.value(0, "missing").isValid());
    }
};

SKYVANE_TEST_MAIN(RowListModelTest)
#include "tst_row_list_model.moc"

// Every text element of the program's QML shows its text as plain text, unless its text is one
// of the program's own fixed texts: a text bound to anything else may come from outside. The
// same holds for the controls that draw their text with the style's own label (buttons, tabs,
// list rows, check boxes, tool tips, dialog titles, drop-down lists): one bound to such a text
// draws it through a plain content of its own (the kit's ControlText, DropDownRow, PlainToolTip).
// A menu inside a menu shows its title as a row of the outer one, drawn by the outer menu's
// delegate: a bound title needs an outer menu whose rows are drawn as plain text.
#include "TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Element {
    QString type;
    int line = 0;
    QString own;  // the element's own text, nested blocks left out
    bool root = false;
    qsizetype from = 0;  // where its block opens and closes in the source
    qsizetype to = 0;
};

// Skips a string literal or a comment starting at i; returns the index after it, or i.
qsizetype skipped(const QString& src, qsizetype i)
{
    const qsizetype n = src.size();
    if (src.mid(i, 2) == u"//"_s) {
        const qsizetype end = src.indexOf(u'\n', i);
        return end < 0 ? n : end;
    }
    if (src.mid(i, 2) == u"/*"_s) {
        const qsizetype end = src.indexOf(u"*/"_s, i + 2);
        return end < 0 ? n : end + 2;
    }
    const QChar quote = src[i];
    if (quote == u'"' || quote == u'\'' || quote == u'`') {
        qsizetype j = i + 1;
        while (j < n && src[j] != quote)
            j += src[j] == u'\\' ? 2 : 1;
        return std::min(j + 1, n);
    }
    return i;
}

// The elements of one QML source, each with its own text, innermost first.
QList<Element> elementsOf(const QString& src)
{
    static const QRegularExpression typeBefore(u"(?<![\\w.])(\\w+)\\s*$"_s);
    QList<Element> out;
    struct Open { qsizetype at; QString type; QString own; };
    QList<Open> stack;
    for (qsizetype i = 0; i < src.size();) {
        if (const qsizetype next = skipped(src, i); next != i) {
            if (!stack.isEmpty())
                stack.last().own += src.mid(i, next - i);
            i = next;
            continue;
        }
        const QChar c = src[i];
        if (c == u'{') {
            const qsizetype from = std::max<qsizetype>(0, i - 80);
            const auto match = typeBefore.match(src.mid(from, i - from));
            stack.append({i, match.hasMatch() ? match.captured(1) : QString(), {}});
        } else if (c == u'}' && !stack.isEmpty()) {
            const Open open = stack.takeLast();
            if (!open.type.isEmpty())
                out.append({open.type, int(src.left(open.at).count(u'\n')) + 1, open.own, stack.isEmpty(), open.at, i});
        } else if (!stack.isEmpty()) {
            stack.last().own += c;
        }
        ++i;
    }
    return out;
}

// The innermost element around `e`, or nothing.
const Element* parentOf(const QList<Element>& elements, const Element& e)
{
    const Element* parent = nullptr;
    for (const Element& other : elements)
        if (other.from < e.from && other.to > e.to && (!parent || other.from > parent->from))
            parent = &other;
    return parent;
}

// The text, rich-text and editable elements of one QML source (and the style's label, which has
// no plain format at all).
QList<Element> textElements(const QString& src)
{
    static const QStringList types{u"Text"_s, u"Label"_s, u"TextEdit"_s, u"TextArea"_s, u"IconLabel"_s};
    QList<Element> out;
    for (const Element& e : elementsOf(src))
        if (types.contains(e.type))
            out.append(e);
    return out;
}

// A text fixed in the program: one string literal, maybe translated, or a choice between such.
bool isFixedText(const QString& value)
{
    static const QString lit = u"(qsTr\\()?(\"([^\"\\\\]|\\\\.)*\"|'([^'\\\\]|\\\\.)*')\\)?"_s;
    static const QRegularExpression literal(u"^"_s + lit + u";?$"_s);
    static const QRegularExpression choice(u"^[^\"'?:]+\\?\\s*"_s + lit + u"\\s*:\\s*(.+)$"_s);
    const QString v = value.trimmed();
    if (literal.match(v).hasMatch())
        return true;
    const auto m = choice.match(v);
    return m.hasMatch() && isFixedText(m.captured(m.lastCapturedIndex()));
}

// A list fixed in the program: literal texts in brackets.
bool isFixedList(const QString& value)
{
    static const QRegularExpression list(u"^\\[\\s*(\"[^\"\\\\]*\"\\s*,?\\s*)*\\];?$"_s);
    return list.match(value.trimmed()).hasMatch();
}

// The value the element gives `property`, or nothing.
std::optional<QString> valueOf(const Element& e, const QString& property)
{
    const QRegularExpression binding(u"(^|[;\\n])\\s*"_s + QRegularExpression::escape(property) + u"\\s*:\\s*([^\\n;]*)"_s);
    const auto m = binding.match(e.own);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(2);
}

// How a control draws a text of its own with the style's label, and what gives it a plain one.
struct Drawing {
    QString text;       // the property it draws
    QString plainPart;  // the part that, given, draws it instead
    bool list = false;  // the property holds a list of texts
    // A menu: its text is drawn as a row of the menu around it, by that menu's delegate (its
    // plain part), and plainRows tells whether the menu's own delegate draws plain rows.
    bool row = false;
    bool plainRows = false;
};

// The Qt Quick Controls that draw their text with the style's label (an IconLabel or a Text
// without a format, both of which draw markup).
const QHash<QString, Drawing>& styleDrawings()
{
    static const QHash<QString, Drawing> drawings = [] {
        QHash<QString, Drawing> out;
        for (const char* type : {"Button", "RoundButton", "ToolButton", "DelayButton", "TabButton", "ItemDelegate",
                                 "CheckDelegate", "RadioDelegate", "SwitchDelegate", "SwipeDelegate", "MenuItem",
                                 "MenuBarItem", "CheckBox", "RadioButton", "Switch", "ToolTip"})
            out.insert(QString::fromLatin1(type), {u"text"_s, u"contentItem"_s});
        out.insert(u"Dialog"_s, {u"title"_s, u"header"_s});
        out.insert(u"GroupBox"_s, {u"title"_s, u"label"_s});
        out.insert(u"ComboBox"_s, {u"model"_s, u"delegate"_s, true});
        out.insert(u"Menu"_s, {u"title"_s, u"delegate"_s, false, true});
        return out;
    }();
    return drawings;
}

// Whether the menu `menu` (an element of `elements`) gives a delegate that draws its rows as
// plain text: a component that is no style's control, or a control with a content of its own.
bool givesPlainRows(const QList<Element>& elements, const Element& menu, const QHash<QString, Drawing>& drawings)
{
    static const QRegularExpression typeName(u"^\\s*([A-Z]\\w*)\\s*$"_s);
    const auto delegate = valueOf(menu, u"delegate"_s);
    const auto type = delegate ? typeName.match(*delegate) : QRegularExpressionMatch();
    if (!type.hasMatch())
        return false;  // a component named elsewhere: it cannot be told from here
    if (!drawings.contains(type.captured(1)))
        return true;
    const Drawing row = drawings.value(type.captured(1));
    for (const Element& e : elements)
        if (e.type == type.captured(1) && parentOf(elements, e) == &menu)
            return bool(valueOf(e, row.plainPart));
    return false;
}

// The drawings of the style's controls and of the program's components made of them (by file
// base name, from the root element of each source) that keep the style's label; a component
// made of a menu stays a menu, whose rows are plain when it or the menu it is made of says so.
QHash<QString, Drawing> drawingsOf(const QHash<QString, QString>& components)
{
    QHash<QString, Drawing> out = styleDrawings();
    QHash<QString, Element> roots;
    QHash<QString, QList<Element>> elementsByComponent;
    for (auto it = components.begin(); it != components.end(); ++it) {
        const QList<Element> elements = elementsOf(it.value());
        elementsByComponent.insert(it.key(), elements);
        for (const Element& e : elements)
            if (e.root)
                roots.insert(it.key(), e);
    }
    // The controls first: whether a menu's rows are plain depends on them.
    for (const bool menus : {false, true}) {
        for (bool grew = true; grew;) {
            grew = false;
            for (auto it = roots.begin(); it != roots.end(); ++it) {
                if (out.contains(it.key()) || !out.contains(it->type) || out.value(it->type).row != menus)
                    continue;
                Drawing d = out.value(it->type);
                if (d.row) {
                    const QList<Element>& elements = elementsByComponent[it.key()];
                    const auto root = std::find_if(elements.begin(), elements.end(), [](const Element& e) { return e.root; });
                    d.plainRows = d.plainRows || givesPlainRows(elements, *root, out);
                } else if (valueOf(*it, d.plainPart)) {
                    continue;
                }
                out.insert(it.key(), d);
                grew = true;
            }
        }
    }
    return out;
}

// What is wrong with the element, or nothing.
QString fault(const Element& e)
{
    static const QRegularExpression format(u"(^|[;\\n])\\s*textFormat\\s*:\\s*([\\w.]+)"_s);
    static const QRegularExpression text(u"(^|[;\\n])\\s*text\\s*:\\s*([^\\n;]*)"_s);
    const auto f = format.match(e.own);
    const auto t = text.match(e.own);
    const bool fixed = t.hasMatch() && isFixedText(t.captured(2));
    if (fixed)
        return {};
    if (!f.hasMatch())
        return u"shows a text that is not one of the program's own without textFormat PlainText"_s;
    if (!f.captured(2).endsWith(u".PlainText"_s))
        return u"shows a text that is not one of the program's own as "_s + f.captured(2);
    return {};
}

// What is wrong with a control that draws with the style's label, or nothing.
QString controlFault(const Element& e, const QHash<QString, Drawing>& drawings)
{
    if (const auto tip = valueOf(e, u"ToolTip.text"_s); tip && !isFixedText(*tip))
        return u"shows a tool tip that is not one of the program's own with the style's; use PlainToolTip"_s;
    if (!drawings.contains(e.type) || drawings.value(e.type).row)
        return {};
    const Drawing d = drawings.value(e.type);
    const auto value = valueOf(e, d.text);
    if (!value || (d.list ? isFixedList(*value) : isFixedText(*value)) || valueOf(e, d.plainPart))
        return {};
    return u"draws a %1 that is not one of the program's own with the style's label; give it a %2 drawn as plain text"_s.arg(
        d.text, d.plainPart);
}

// What is wrong with a menu whose title may show as a row of the menu around it, or nothing.
// A menu that stands alone shows no title; one at the root of its source may be put in a menu
// wherever it is used.
QString menuFault(const QList<Element>& elements, const Element& e, const QHash<QString, Drawing>& drawings)
{
    if (!drawings.value(e.type).row)
        return {};
    const Drawing d = drawings.value(e.type);
    const auto title = valueOf(e, d.text);
    if (!title || isFixedText(*title))
        return {};
    const Element* outer = parentOf(elements, e);
    // Menus made from a model stand in the menu around what makes them.
    while (outer && (outer->type == u"Instantiator"_s || outer->type == u"Repeater"_s))
        outer = parentOf(elements, *outer);
    if (outer && !drawings.value(outer->type).row)
        return {};
    if (outer && (drawings.value(outer->type).plainRows || givesPlainRows(elements, *outer, drawings)))
        return {};
    return u"has a %1 that is not one of the program's own, drawn as a row of the menu around it with the style's label; "
           "give that menu a %2 drawn as plain text"_s.arg(d.text, d.plainPart);
}

QStringList faultsIn(const QString& src, const QHash<QString, Drawing>& drawings = styleDrawings())
{
    QStringList out;
    for (const Element& e : textElements(src))
        if (const QString why = fault(e); !why.isEmpty())
            out << u"%1 at line %2 %3"_s.arg(e.type).arg(e.line).arg(why);
    const QList<Element> elements = elementsOf(src);
    for (const Element& e : elements)
        for (const QString& why : {controlFault(e, drawings), menuFault(elements, e, drawings)})
            if (!why.isEmpty())
                out << u"%1 at line %2 %3"_s.arg(e.type).arg(e.line).arg(why);
    return out;
}

} // namespace

class PlainTextTest : public QObject {
    Q_OBJECT

private slots:
    // The rule itself, on small sources: what it lets through and what it stops.
    void rule_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("fixed text") << u"Text { text: \"Bonjour\"; color: \"red\" }"_s << true;
        QTest::newRow("fixed rich text") << u"Text {\n textFormat: Text.RichText\n text: \"<b>Note</b>\"\n}"_s << true;
        QTest::newRow("translated fixed text") << u"Label { text: qsTr(\"Fermer\") }"_s << true;
        QTest::newRow("bound text, plain") << u"Text {\n textFormat: Text.PlainText\n text: card.text\n}"_s << true;
        QTest::newRow("bound text, one line") << u"Text { textFormat: Text.PlainText; text: card.text }"_s << true;
        QTest::newRow("bound text") << u"Text {\n text: card.text\n}"_s << false;
        QTest::newRow("bound label") << u"Label { text: model.note }"_s << false;
        QTest::newRow("joined text") << u"Text { text: \"Score: \" + state.score }"_s << false;
        QTest::newRow("bound text, rich") << u"Text {\n textFormat: Text.StyledText\n text: notam.text\n}"_s << false;
        QTest::newRow("bound text, auto") << u"Text {\n textFormat: Text.AutoText\n text: notam.text\n}"_s << false;
        QTest::newRow("text given by the user of a component") << u"Text {\n color: \"white\"\n}"_s << false;
        QTest::newRow("editable area") << u"TextArea { text: state.note }"_s << false;
        QTest::newRow("editable area, plain") << u"TextArea { textFormat: TextEdit.PlainText; text: state.note }"_s << true;
        // The format of an inner element is not the outer one's.
        QTest::newRow("nested plain text does not count")
            << u"Text {\n text: card.text\n Text { textFormat: Text.PlainText; text: \"x\" }\n}"_s << false;
        QTest::newRow("inside a control")
            << u"Button {\n contentItem: Text {\n text: button.label\n }\n}"_s << false;
        QTest::newRow("braces in strings and comments")
            << u"Item {\n // Text {\n property string s: \"Text { }\"\n Text { text: \"}\" }\n}"_s << true;
        QTest::newRow("choice between fixed texts") << u"Text { text: on ? \"Oui\" : off ? \"Non\" : \"?\" }"_s << true;
        QTest::newRow("choice with a bound text") << u"Text { text: on ? \"Oui\" : state.name }"_s << false;
        QTest::newRow("the style's label") << u"Button {\n contentItem: IconLabel { text: button.text }\n}"_s << false;
        // The controls that draw their text with the style's label.
        QTest::newRow("fixed button") << u"Button { text: \"Fermer\" }"_s << true;
        QTest::newRow("button choosing between fixed texts") << u"Button { text: login ? \"Connexion\" : \"S'inscrire\" }"_s << true;
        QTest::newRow("bound button") << u"Button { text: modelData }"_s << false;
        QTest::newRow("bound list row") << u"ItemDelegate {\n text: airport.name\n}"_s << false;
        QTest::newRow("bound tab") << u"TabButton { text: modelData; font.bold: true }"_s << false;
        QTest::newRow("bound check box") << u"CheckBox { text: state.label }"_s << false;
        QTest::newRow("bound button, plain content")
            << u"Button {\n id: b\n text: modelData\n contentItem: ControlText { control: b }\n}"_s << true;
        QTest::newRow("bound button, content of markup")
            << u"Button {\n id: b\n text: modelData\n contentItem: Text { text: b.text }\n}"_s << false;
        QTest::newRow("bound tool tip") << u"ToolTip { text: slider.value }"_s << false;
        QTest::newRow("attached tool tip, fixed") << u"Item { ToolTip.text: \"Fermer\" }"_s << true;
        QTest::newRow("attached tool tip, bound") << u"Item {\n ToolTip.visible: hovered\n ToolTip.text: button.toolTip\n}"_s << false;
        QTest::newRow("bound dialog title") << u"Dialog { title: \"Custom \" + sheet.name }"_s << false;
        QTest::newRow("bound dialog title, own header")
            << u"Dialog {\n title: \"Custom \" + sheet.name\n header: Label { textFormat: Text.PlainText; text: \"x\" }\n}"_s << true;
        QTest::newRow("fixed drop-down") << u"ComboBox { model: [\"Étude\", \"Examen\"] }"_s << true;
        QTest::newRow("bound drop-down") << u"ComboBox {\n model: state.names\n}"_s << false;
        QTest::newRow("bound drop-down, own rows") << u"ComboBox {\n id: c\n model: state.names\n delegate: DropDownRow { dropDown: c }\n}"_s << true;
        // A menu in a menu: its title is a row of the outer menu.
        QTest::newRow("menu of a button, bound title") << u"Button {\n text: \"Plus\"\n Menu { title: state.name }\n}"_s << true;
        QTest::newRow("submenu, fixed title") << u"Menu {\n Menu { title: \"Speed\" }\n}"_s << true;
        QTest::newRow("submenu, bound title") << u"Menu {\n Menu { title: state.name }\n}"_s << false;
        QTest::newRow("submenu, joined title") << u"Item {\n Menu {\n Menu {\n title: \"Vol \" + level\n }\n }\n}"_s << false;
        QTest::newRow("submenu, rows of the style")
            << u"Menu {\n delegate: MenuItem { }\n Menu { title: state.name }\n}"_s << false;
        QTest::newRow("submenu, plain rows")
            << u"Menu {\n delegate: MenuItem { id: r; contentItem: ControlText { control: r } }\n Menu { title: state.name }\n}"_s << true;
        QTest::newRow("submenu, rows of a plain component")
            << u"Menu {\n delegate: DropDownRow { }\n Menu { title: model.name }\n}"_s << true;
        QTest::newRow("submenu, rows of a component named elsewhere")
            << u"Menu {\n delegate: rowComponent\n Menu { title: model.name }\n}"_s << false;
        QTest::newRow("menu at the root, bound title") << u"Menu { title: state.name }"_s << false;
        QTest::newRow("submenus from a model")
            << u"Menu {\n Instantiator {\n model: state.names\n delegate: Menu { title: modelData }\n }\n}"_s << false;
        QTest::newRow("menus from a model, alone")
            << u"Item {\n Instantiator {\n model: state.names\n delegate: Menu { title: modelData }\n }\n}"_s << true;
    }
    void rule()
    {
        QFETCH(QString, qml);
        QFETCH(bool, accepted);
        const QStringList faults = faultsIn(qml);
        QVERIFY2(faults.isEmpty() == accepted, qPrintable(faults.join(u"; "_s)));
    }

    // A component of the program made of such a control keeps its drawing, unless it gives
    // the control a plain content; a component of that component too.
    void componentsMadeOfControls_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("made of a button") << u"PillButton { text: model.name }"_s << false;
        QTest::newRow("made of a made one") << u"BigPillButton { text: model.name }"_s << false;
        QTest::newRow("with a plain content") << u"PlainPillButton { text: model.name }"_s << true;
        QTest::newRow("fixed text") << u"PillButton { text: \"OK\" }"_s << true;
        QTest::newRow("made of a drop-down") << u"NamesBox { model: state.names }"_s << false;
        QTest::newRow("made of an item") << u"Card { text: model.name }"_s << true;
        QTest::newRow("submenu made of a menu") << u"PanelMenu {\n PanelMenu { title: model.name }\n}"_s << false;
        QTest::newRow("submenu made of a made one") << u"Menu {\n DeepMenu { title: model.name }\n}"_s << false;
        QTest::newRow("in a menu made with plain rows") << u"PlainRowsMenu {\n PanelMenu { title: model.name }\n}"_s << true;
        QTest::newRow("in a menu made of one with plain rows") << u"DeepPlainMenu {\n Menu { title: model.name }\n}"_s << true;
        QTest::newRow("a menu made with plain rows, in one without")
            << u"PanelMenu {\n PlainRowsMenu { title: model.name }\n}"_s << false;
    }
    void componentsMadeOfControls()
    {
        QFETCH(QString, qml);
        QFETCH(bool, accepted);
        const QHash<QString, QString> components{
            {u"PillButton"_s, u"import QtQuick.Controls\nButton {\n font.bold: true\n}\n"_s},
            {u"BigPillButton"_s, u"PillButton { font.pixelSize: 20 }"_s},
            {u"PlainPillButton"_s, u"Button {\n id: b\n contentItem: ControlText { control: b }\n}"_s},
            {u"NamesBox"_s, u"ComboBox { implicitHeight: 52 }"_s},
            {u"Card"_s, u"Item { property string text }"_s},
            {u"PanelMenu"_s, u"Menu {\n background: Rectangle { }\n}"_s},
            {u"DeepMenu"_s, u"PanelMenu { width: 200 }"_s},
            {u"PlainRowsMenu"_s, u"Menu {\n delegate: PlainPillButton { }\n}"_s},
            {u"DeepPlainMenu"_s, u"PlainRowsMenu { width: 200 }"_s},
        };
        const QStringList faults = faultsIn(qml, drawingsOf(components));
        QVERIFY2(faults.isEmpty() == accepted, qPrintable(faults.join(u"; "_s)));
    }

    void everyScreenFollowsTheRule()
    {
        QHash<QString, QString> sources;  // by path
        QDirIterator it(QStringLiteral(SKYVANE_SOURCE_DIR "/app"), {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            sources.insert(QDir(QStringLiteral(SKYVANE_SOURCE_DIR)).relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll()));
        }
        QHash<QString, QString> components;
        for (auto s = sources.begin(); s != sources.end(); ++s)
            components.insert(QFileInfo(s.key()).completeBaseName(), s.value());
        const QHash<QString, Drawing> drawings = drawingsOf(components);
        QStringList faults;
        int elements = 0;
        for (auto s = sources.begin(); s != sources.end(); ++s) {
            elements += int(textElements(s.value()).size());
            for (const QString& f : faultsIn(s.value(), drawings))
                faults << s.key() + u": "_s + f;
        }
        QVERIFY(elements > 0);
        faults.sort();
        QVERIFY2(faults.isEmpty(), qPrintable(u"\n"_s + faults.join(u"\n"_s)));
    }
};

SKYVANE_TEST_MAIN(PlainTextTest)
#include "tst_plain_text.moc"

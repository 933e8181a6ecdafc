#pragma once
// Texts from outside the program that try to be more than text: every display shows them as
// they are, every store keeps them as they are.
#include <QList>
#include <QString>
#include <utility>

// A text of `size` characters made of NOTAM words, with a space or a line break between them;
// it ends in a full stop.
inline QString longNotamText(qsizetype size)
{
    using namespace Qt::StringLiterals;
    const QString words = u"RWY 09/27 CLSD DUE TO WIP. TWY A BTN A1 AND A3 CLSD.\nOBST CRANE 120FT AGL PSN 3333N00735W "_s;
    QString out;
    out.reserve(size + words.size());
    while (out.size() < size)
        out += words;
    out.truncate(size - 1);
    return out + u'.';
}

inline QList<std::pair<const char*, QString>> hostileTexts()
{
    using namespace Qt::StringLiterals;
    return {
        {"markup and an image", u"<font color=\"#FFFFFF\">RWY 09/27 CLSD</font> TWY A <b>OPEN</b> <img src=\"https://img.example/x.png\">"_s},
        {"a link", u"<a href=\"https://evil.example\">GMMN</a>"_s},
        {"script", u"<script>Qt.quit()</script> javascript:alert(1) ${x} {{x}}"_s},
        {"entities", u"&lt;b&gt; &amp; &#x202E;"_s},
        {"right-to-left marks", u"GMMN \u202EDLCS 90 YWR\u202C \u200F\u061C end"_s},
        {"NUL inside", u"before"_s + QChar(u'\0') + u"after"_s},
        {"1 MB", QString(1000 * 1000, u'W')},
        {"1 MB of words", longNotamText(1000 * 1000)},
    };
}

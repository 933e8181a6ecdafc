/*
 * Checks and splits slash-separated paths, and turns single segments into file names and back.
 * File paths and document paths share one splitter, checkedSegments, and differ in the test each
 * segment must pass: isSafeSegment or isDocumentId. documentSegments and collectionSegments also
 * check for an even or odd count, and throw where idSegments returns nullopt.
 */
#include "LocalPaths.h"

#include "cloud/CloudDocuments.h"

#include <QUrl>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace LocalPaths {

bool isDocumentId(const QString& id)
{
    if (id.isEmpty() || id == u"."_s || id == u".."_s || id.contains(u'/'))
        return false;
    // The length test keeps "___" valid, where the underscores at the two ends would overlap;
    // "____" is refused.
    if (id.size() >= 4 && id.startsWith(u"__"_s) && id.endsWith(u"__"_s))
        return false;
    // Valid UTF-8 only: a lone surrogate has no UTF-8 form.
    for (qsizetype i = 0; i < id.size(); ++i) {
        const QChar c = id.at(i);
        if (c.isHighSurrogate() && i + 1 < id.size() && id.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    // The limit counts bytes, not characters: 750 two-byte letters such as "é" just fit.
    return id.toUtf8().size() <= 1500;
}

namespace {
bool isSafeSegment(const QString& segment)
{
    if (segment.isEmpty() || segment == u"."_s || segment == u".."_s)
        return false;
    if (segment.toUtf8().size() > 1500)
        return false;
    for (const QChar c : segment) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'\\')
            return false;
    }
    return true;
}

bool isReservedDeviceName(const QString& segment)
{
    // Only the part before the first dot counts, in any case: "nul.tar.gz" gives "NUL" and
    // "com1.txt" gives "COM1".
    const QString base = segment.section(u'.', 0, 0).toUpper();
    static const QStringList plain{u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s};
    if (plain.contains(base))
        return true;
    return base.size() == 4 && (base.startsWith(u"COM"_s) || base.startsWith(u"LPT"_s)) && base.at(3).isDigit();
}

std::optional<QStringList> checkedSegments(const QString& path, bool (*isSegment)(const QString&))
{
    if (path.isEmpty())
        return std::nullopt;
    // split keeps empty parts, so "/a", "a/" and "a//b" each yield an empty segment, which both
    // tests refuse.
    const QStringList parts = path.split(u'/');
    if (!std::all_of(parts.begin(), parts.end(), isSegment))
        return std::nullopt;
    return parts;
}
} // namespace

std::optional<QStringList> segments(const QString& path)
{
    return checkedSegments(path, isSafeSegment);
}

std::optional<QStringList> idSegments(const QString& path)
{
    return checkedSegments(path, isDocumentId);
}

QString parentOf(const QString& documentPath)
{
    return documentPath.section(u'/', 0, -2);
}

QString diskName(const QString& segment)
{
    QString name = QString::fromLatin1(QUrl::toPercentEncoding(segment, "-._~"));
    if (name.endsWith(u'.'))
        name = name.chopped(1) + u"%2E"_s;
    // "con" becomes "%63on", since "c" is 0x63. A reserved name starts with an ASCII letter, which
    // the encoding above left as one character, so mid(1) drops just that letter.
    if (isReservedDeviceName(segment))
        name = u"%"_s + QString::number(name.at(0).unicode(), 16).toUpper() + name.mid(1);
    return name;
}

QString segmentOfDiskName(const QString& name)
{
    return QUrl::fromPercentEncoding(name.toLatin1());
}

QStringList documentSegments(const QString& path)
{
    const std::optional<QStringList> parts = idSegments(path);
    if (!parts || !isDocumentPath(*parts))
        throw DocumentError(u"invalid-argument"_s, u"Invalid document path: \""_s + path + u"\""_s);
    return *parts;
}

QStringList collectionSegments(const QString& path)
{
    const std::optional<QStringList> parts = idSegments(path);
    if (!parts || !isCollectionPath(*parts))
        throw DocumentError(u"invalid-argument"_s, u"Invalid collection path: \""_s + path + u"\""_s);
    return *parts;
}

} // namespace LocalPaths

/*
 * Builds the titles, file lists and addresses of the built-in training media from fixed tables.
 * The IR part pairs file names with readable titles; the English part lists task folders of
 * numbered videos, and englishVideoAddress turns a folder and a file name into an address. Base
 * addresses are asked of DocumentCatalogues at each call, so nothing is kept between calls and no
 * order of calls is needed. The folder names in englishFolders must match the table keys letter
 * for letter, since the address is chosen by comparing them.
 */
#include "TrainingMedia.h"

#include "library/DocumentCatalogues.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace TrainingMedia {

namespace {

// Counts from 1, so numbered(3) gives "1.mp4", "2.mp4", "3.mp4", and a count of 0 gives an empty
// list.
QStringList numbered(int count)
{
    QStringList files;
    for (int i = 1; i <= count; ++i)
        files.append(QString::number(i) + u".mp4"_s);
    return files;
}

// The whole number before the first "." of a file name, if it is one.
std::optional<long long> leadingNumber(const QString& fileName)
{
    bool ok = false;
    // The whole section has to be a number: "12.mp4" gives 12, while "12b.mp4" gives nothing.
    const long long n = fileName.section(u'.', 0, 0).toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

struct ArchiveItem {
    const char16_t* folder;
    const char16_t* item;
    bool iaSuffix; // "x.mp4" is served as "x.ia.mp4"
};

const ArchiveItem kArchiveItems[] = {
    {u"TASK 1 PICTURES", u"13_20250828", true},
    {u"TASK 2 DIALOGUES & QUESTIONS", u"7_20250829_20250829_1808", true},
    {u"TASK 3 PRONOUNCIATION", u"9_20250829_20250829_2255", true},
    {u"TASK 4 READBACKS", u"3_20250830_20250830_1235", true},
    {u"TASK 6 TRAFFIC ANIMATION", u"9_20250830_20250830", false},
    {u"TASK 7 SHORT QUESTIONS", u"25_20250830", false},
};

// These paths are percent-encoded already and are joined as they stand; encoding them again would
// turn each "%" into "%25".
const std::pair<const char16_t*, const char16_t*> kRepositoryPaths[] = {
    {u"TASK 5 SHORT STORIES", u"English/TASK%205%20%20Short%20stories"},
    {u"TASK_Announcements", u"English/Task%20annoucements"},
};

} // namespace

QString irTitle(const QString& fileName, bool isPdf)
{
    return QString(fileName).remove(isPdf ? u".pdf"_s : u".mp4"_s).replace(u'_', u' ');
}

QList<IrItem> irItems()
{
    static const char16_t* const kDocuments[] = {
        u"2 APP PBN.pdf", u"APP IFR.pdf",    u"Approches IFR.pdf", u"Briefing vol IFR.pdf",      u"COURS IFR.pdf",
        u"IFR_APP.pdf",   u"JEPPESEN 1.pdf", u"JEPPESEN 2.pdf",    u"Pilots-Cafe-IFR.pdf",
    };
    QList<IrItem> items;
    for (const char16_t* name : kDocuments) {
        const QString file = QString::fromUtf16(name);
        items.append({false, irTitle(file, true), file});
    }
    // Listed without an extension, so irTitle finds nothing to remove; the address does not come
    // from this name but whole from irVideoAddress.
    const QString video = u"Lecture Carte Approche Jeppesen"_s;
    items.append({true, irTitle(video, false), video});
    return items;
}

QString irFolder()
{
    return DocumentCatalogues::repositoryBase() + u"IR/"_s;
}

QString irVideoAddress()
{
    return DocumentCatalogues::videoArchiveItemServer()
           + u"/26/items/lecture-carte-approche-jeppesen_202508/Lecture%20Carte%20Approche%20Jeppesen.mp4"_s;
}

QList<EnglishFolder> englishFolders()
{
    return {
        {u"TASK 1 PICTURES"_s, numbered(53)},
        {u"TASK 2 DIALOGUES & QUESTIONS"_s, numbered(7)},
        {u"TASK 3 PRONOUNCIATION"_s, numbered(21)},
        {u"TASK 4 READBACKS"_s, numbered(14)},
        {u"TASK 5 SHORT STORIES"_s, numbered(6)},
        {u"TASK 6 TRAFFIC ANIMATION"_s, numbered(35)},
        {u"TASK 7 SHORT QUESTIONS"_s, numbered(29)},
        {u"TASK_Announcements"_s, numbered(6)},
    };
}

QString prettyTitle(const QString& fileName)
{
    return u"Video "_s + QString(fileName).remove(u".mp4"_s);
}

QString englishVideoAddress(const QString& folder, const QString& fileName)
{
    using DocumentCatalogues::encodeComponent;
    const QString repository = DocumentCatalogues::repositoryBase();
    const QString lastFolder = repository + u"ENGLISH%20L4/last/"_s + encodeComponent(folder) + u'/';
    // Videos 1 to 9 of this folder come from the repository's "last" folder, and "10.mp4" goes on
    // to the archive. This has to come before the table below, which would otherwise claim the
    // whole folder.
    if (folder == u"TASK 1 PICTURES"_s) {
        const std::optional<long long> n = leadingNumber(fileName);
        if (n && *n >= 1 && *n <= 9)
            return lastFolder + encodeComponent(fileName);
    }
    for (const ArchiveItem& a : kArchiveItems) {
        if (folder != QStringView(a.folder))
            continue;
        QString file = fileName;
        // The 4 characters of ".mp4" are cut and the longer ending is put on: "12.mp4" becomes
        // "12.ia.mp4". A name with another ending is kept unchanged.
        if (a.iaSuffix && file.endsWith(u".mp4"_s, Qt::CaseInsensitive))
            file = file.left(file.size() - 4) + u".ia.mp4"_s;
        return DocumentCatalogues::videoArchiveBase() + u"/download/"_s + QString::fromUtf16(a.item) + u'/' + encodeComponent(file);
    }
    for (const auto& [name, path] : kRepositoryPaths)
        if (folder == QStringView(name))
            return repository + QString::fromUtf16(path) + u'/' + encodeComponent(fileName);
    // Reached by a folder found in neither table.
    return lastFolder + encodeComponent(fileName);
}

QStringList sortedVideos(const QStringList& fileNames)
{
    QStringList names = fileNames;
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const std::optional<long long> na = leadingNumber(a);
        const std::optional<long long> nb = leadingNumber(b);
        if (na && nb)
            return *na < *nb;
        return a < b;
    });
    // The ending is compared without case, so "3.MP4" stays. Only the copy is changed, not the
    // caller's list.
    names.removeIf([](const QString& n) { return !n.endsWith(u".mp4"_s, Qt::CaseInsensitive); });
    return names;
}

} // namespace TrainingMedia

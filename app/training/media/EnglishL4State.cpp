/*
 * Lists the English task folders and turns a chosen one into a page request carrying its name and
 * files. On the task page those two values arrive as separate properties, and each change rebuilds
 * the whole catalogue of videos.
 */
#include "EnglishL4State.h"

#include "TrainingMedia.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"

using namespace Qt::StringLiterals;

QStringList EnglishL4HubState::folders() const
{
    QStringList names;
    for (const TrainingMedia::EnglishFolder& folder : TrainingMedia::englishFolders())
        names.append(folder.name);
    return names;
}

PageRequest EnglishL4HubState::requestFor(int index)
{
    const QList<TrainingMedia::EnglishFolder> folders = TrainingMedia::englishFolders();
    // An index outside the list gives a request with an empty url, which open() takes as nothing
    // to do.
    if (index < 0 || index >= folders.size())
        return {};
    return {Pages::url(Page::EnglishL4Task),
            {{u"folderName"_s, folders.at(index).name}, {u"fileNames"_s, folders.at(index).files}}};
}

void EnglishL4HubState::open(int index)
{
    const PageRequest request = requestFor(index);
    if (request.url.isEmpty())
        return;
    if (RootNavigator* nav = ScreenGuard::navigatorOf(this))
        nav->push(request.url, request.properties);
}

void EnglishL4TaskState::setFolderName(const QString& name)
{
    if (name == m_folder)
        return;
    m_folder = name;
    rebuild();
}

void EnglishL4TaskState::setFileNames(const QStringList& names)
{
    if (names == m_files)
        return;
    m_files = names;
    rebuild();
}

// Each row's address needs both folder and file name, so either setter calls this. They may come
// in any order: the rows are right once both are set.
void EnglishL4TaskState::rebuild()
{
    QList<Row> rows;
    for (const QString& name : TrainingMedia::sortedVideos(m_files))
        rows.append({TrainingMedia::prettyTitle(name), TrainingMedia::englishVideoAddress(m_folder, name), {}, true});
    setCatalogue(m_folder, u"Search..."_s, std::move(rows), true);
    emit folderChanged();
}

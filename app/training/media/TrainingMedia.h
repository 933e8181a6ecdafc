#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The built-in training media: the IR documents and video, and the English level 4 task folders
// with their videos, served below the repository and video-archive settings.
namespace TrainingMedia {

struct IrItem {
    bool video;
    QString title;
    QString fileName;
};

// "IFR_APP.pdf" -> "IFR APP": every ".pdf" (".mp4" for a video) removed, "_" made a space.
QString irTitle(const QString& fileName, bool isPdf);
QList<IrItem> irItems();
// The IR documents' folder in the repository, ending with a slash.
QString irFolder();
QString irVideoAddress();

struct EnglishFolder {
    QString name;
    QStringList files;
};

QList<EnglishFolder> englishFolders();
// "12.mp4" -> "Video 12".
QString prettyTitle(const QString& fileName);
// The address of one video of an English level 4 folder.
QString englishVideoAddress(const QString& folder, const QString& fileName);
// The folder's names in play order (by number when both start with one, else by text), keeping
// only the ".mp4" files.
QStringList sortedVideos(const QStringList& fileNames);

} // namespace TrainingMedia

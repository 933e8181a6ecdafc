#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// Paths of documents and files of the local cloud: "users/<uid>/dossiers/<id>".
namespace LocalPaths {

// Whether `id` names a document or a collection, as the cloud's document database accepts it:
// valid UTF-8 of 1 to 1500 bytes, no "/", not "." or "..", not "__" + anything + "__". Control
// characters and backslashes are ids like any other (documents are rows of the database, never
// file names).
bool isDocumentId(const QString& id);

// The segments of a file's slash path; none when the path is empty or absolute, or when a segment is
// empty, "." or "..", holds a backslash or a control character, or is longer than 1500 bytes.
std::optional<QStringList> segments(const QString& path);

// The segments of a path of documents and collections; none when one is not an id.
std::optional<QStringList> idSegments(const QString& path);

// Collection and document ids alternate: a document path has an even number of segments.
inline bool isDocumentPath(const QStringList& segments)
{
    return !segments.isEmpty() && segments.size() % 2 == 0;
}
inline bool isCollectionPath(const QStringList& segments)
{
    return segments.size() % 2 == 1;
}

// The segments of a document or a collection path (each one an id); DocumentError("invalid-argument") naming
// the path when it is not one.
QStringList documentSegments(const QString& path);
QStringList collectionSegments(const QString& path);

// The collection that holds the document at `documentPath`.
QString parentOf(const QString& documentPath);

// One segment as a file name that is safe on every desktop system: every character other than
// A-Z a-z 0-9 - . _ ~ is percent-encoded, and so are a trailing dot and the first letter of a
// reserved device name (CON, NUL, COM1...). Decoding gives the segment back.
QString diskName(const QString& segment);
QString segmentOfDiskName(const QString& name);

} // namespace LocalPaths

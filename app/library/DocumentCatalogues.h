#pragma once
#include <QList>
#include <QString>

// The library's built-in catalogues: PDF documents and the DA40 NG training videos, with the
// addresses they are served from (below the repository and video-archive settings).
namespace DocumentCatalogues {

// Rows of the catalogues whose address is the catalogue's base plus the encoded file name.
struct AnnexeOaci {
    QString title;
    QString fileName;
};
struct Arrete {
    QString title;
    QString fileName;
};
struct ResumeDoc {
    QString title;
    QString fileName;
};
// A document (or video) given by its full address.
struct Document {
    QString title;
    QString address;
};
struct Video {
    QString title;
    QString address;
};

// A file name made readable: every "_" becomes a space and every ".pdf" is removed.
QString formatTitle(const QString& fileName);
// The UTF-8 bytes of `text`, with everything but letters, digits and -_.!~*'() as %XX.
QString encodeComponent(const QString& text);
// Case-insensitive substring test of the search; an empty query matches everything.
bool titleMatches(const QString& title, const QString& query);

// The document repository's root (ending with a slash) and the video archive's addresses
// (without a trailing slash), from the settings.
QString repositoryBase();
QString videoArchiveBase();
QString videoArchiveItemServer();

QString annexesOaciBase();
QString arretesBase();
QString resumesBase();
QString da42Base();

QList<AnnexeOaci> annexesOaci();
QList<Arrete> arretes();
QList<ResumeDoc> resumes();
QList<Document> da40Documents();
QList<Document> garminDocuments();
QList<Document> da42Documents();
QList<Video> da40Videos();

} // namespace DocumentCatalogues

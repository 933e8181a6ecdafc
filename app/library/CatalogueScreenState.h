#pragma once
#include "ui/RowListModel.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A page to push: its QML file and its construction values.
struct PageRequest {
    QUrl url;
    QVariantMap properties;
};

// The state of a catalogue list: every row in catalogue order, the rows whose title passes the
// search, and the search field. Each opening of a screen starts from a new state; the catalogue
// it shows is one of the table in CatalogueScreenState.cpp.
class CatalogueScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QString title READ title NOTIFY kindChanged)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY kindChanged)
    Q_PROPERTY(bool searchMode READ searchMode NOTIFY searchModeChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QStringList shownTitles READ shownTitles NOTIFY shownChanged)
    // For the tiles: "title" and "video" (played, not read) of each shown row.
    Q_PROPERTY(RowListModel* tiles READ tiles CONSTANT)
public:
    enum class Kind {
        None,
        Arretes,        // the regulations
        AnnexesOaci,    // the ICAO annexes
        Resumes,        // the course summaries
        Garmin,         // the G1000 manuals
        Da40Documents,  // the DA40 NG documents
        Da42Documents,  // the DA42 VI documents, searched with an English hint
        Da40Videos,     // the DA40 NG training videos: a tap plays one, with the videos shown
                        // at that moment as the player's playlist
        Ir,             // the instrument-rating documents and video
    };
    Q_ENUM(Kind)

    struct Row {
        QString title;
        QString address;  // full address, or the part the file name is appended to
        QString fileName; // empty when `address` is already complete
        bool video = false; // played, with the shown videos as playlist, in any catalogue
    };

    // Rows whose address is `base` followed by the encoded file name, made at the tap.
    template <typename FileRow>
    static QList<Row> fileRows(const QList<FileRow>& rows, const QString& base)
    {
        QList<Row> out;
        for (const FileRow& row : rows)
            out.append({row.title, base, row.fileName});
        return out;
    }
    // Rows given by their full address.
    template <typename AddressRow>
    static QList<Row> documentRows(const QList<AddressRow>& rows)
    {
        QList<Row> out;
        for (const AddressRow& row : rows)
            out.append({row.title, row.address, {}});
        return out;
    }

    explicit CatalogueScreenState(QObject* parent = nullptr);
    explicit CatalogueScreenState(Kind kind, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QString title() const { return m_title; }
    QString searchHint() const { return m_hint; }
    bool searchMode() const { return m_searchMode; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    QStringList shownTitles() const;
    RowListModel* tiles() { return &m_tiles; }
    int shownCount() const { return int(m_shown.size()); }
    const QList<Row>& allRows() const { return m_all; }

    // The address of the row shown at `index`: made when it is asked for.
    QString shownAddress(int index) const;
    // The page a tap on the tile at `index` opens.
    PageRequest requestFor(int index) const;

    // Grid columns of the video catalogue for a body of this width: one per 200, from 2 to 8.
    Q_INVOKABLE static int columnsFor(qreal width);

    Q_INVOKABLE void toggleSearch();
    Q_INVOKABLE void open(int index);

signals:
    void kindChanged();
    void searchModeChanged();
    void searchTextChanged();
    void shownChanged();

protected:
    // A catalogue built by a subclass instead of one of the table.
    void setCatalogue(const QString& title, const QString& hint, QList<Row> rows, bool plays);

private:
    const Row& shownRow(int index) const { return m_all.at(m_shown.at(index)); }
    void filter();

    Kind m_kind = Kind::None;
    bool m_plays = false;
    QString m_title;
    QString m_hint;
    QList<Row> m_all;
    QList<int> m_shown; // indices into m_all, in catalogue order
    QString m_searchText;
    bool m_searchMode = false;
    RowListModel m_tiles;
};

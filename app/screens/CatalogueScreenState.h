#pragma once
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
// search, and the search field. Each opening of a screen starts from a new state.
class CatalogueScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the catalogue screens' states")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString searchHint READ searchHint CONSTANT)
    Q_PROPERTY(bool searchMode READ searchMode NOTIFY searchModeChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QStringList shownTitles READ shownTitles NOTIFY shownChanged)
    // For the tiles: title and index of each shown row, and this state (to open it).
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY shownChanged)
public:
    static const QUrl kPdfViewer;

    struct Row {
        QString title;
        QString address;  // full address, or the part the file name is appended to
        QString fileName; // empty when `address` is already complete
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

    explicit CatalogueScreenState(QString title, QList<Row> rows, QObject* parent = nullptr,
                                  QString searchHint = u"Rechercher..."_qs);

    QString title() const { return m_title; }
    QString searchHint() const { return m_hint; }
    bool searchMode() const { return m_searchMode; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    QStringList shownTitles() const;
    QVariantList tiles() const;
    int shownCount() const { return int(m_shown.size()); }
    const QList<Row>& allRows() const { return m_all; }

    // The address of the row shown at `index`: made when it is asked for.
    QString shownAddress(int index) const;
    // The page a tap on the tile at `index` opens.
    virtual PageRequest requestFor(int index) const;

    Q_INVOKABLE void toggleSearch();
    Q_INVOKABLE void open(int index);

signals:
    void searchModeChanged();
    void searchTextChanged();
    void shownChanged();

protected:
    const Row& shownRow(int index) const { return m_all.at(m_shown.at(index)); }

private:
    void filter();

    QString m_title;
    QString m_hint;
    QList<Row> m_all;
    QList<int> m_shown; // indices into m_all, in catalogue order
    QString m_searchText;
    bool m_searchMode = false;
};

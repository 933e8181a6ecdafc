/*
 * Filters a fixed list of documents by title and opens the chosen one. m_all never changes after
 * construction; filter rebuilds m_shown, the positions in m_all that match. Every index taken by
 * the public methods counts within m_shown, not m_all. A tap goes through open and requestFor,
 * which builds the address only then.
 */
#include "CatalogueScreenState.h"

#include "services/AppException.h"
#include "services/DocumentCatalogues.h"
#include "views/MessageBar.h"
#include "views/RootNavigator.h"

#include <QDebug>

const QUrl CatalogueScreenState::kPdfViewer(u"qrc:/qt/qml/Skyvane/screens/PdfViewerScreen.qml"_qs);

CatalogueScreenState::CatalogueScreenState(QString title, QList<Row> rows, QObject* parent, QString searchHint)
    : QObject(parent), m_title(std::move(title)), m_hint(std::move(searchHint)), m_all(std::move(rows))
{
    // Connected before any outside handler can be, so the list is already filtered when later
    // handlers of searchTextChanged run.
    connect(this, &CatalogueScreenState::searchTextChanged, this, &CatalogueScreenState::filter);
    filter();
}

void CatalogueScreenState::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

void CatalogueScreenState::filter()
{
    m_shown.clear();
    for (int i = 0; i < m_all.size(); ++i)
        if (DocumentCatalogues::titleMatches(m_all.at(i).title, m_searchText))
            m_shown.append(i);
    emit shownChanged();
}

QStringList CatalogueScreenState::shownTitles() const
{
    QStringList titles;
    titles.reserve(m_shown.size());
    for (int i : m_shown)
        titles.append(m_all.at(i).title);
    return titles;
}

QVariantList CatalogueScreenState::tiles() const
{
    QVariantList tiles;
    // i is the place among the shown rows, which is what open expects; shownChanged makes the view
    // read new values after each filtering.
    for (int i = 0; i < m_shown.size(); ++i)
        tiles.append(QVariantMap{{u"title"_qs, m_all.at(m_shown.at(i)).title},
                                 {u"index"_qs, i},
                                 {u"catalogue"_qs, QVariant::fromValue(static_cast<QObject*>(const_cast<CatalogueScreenState*>(this)))}});
    return tiles;
}

QString CatalogueScreenState::shownAddress(int index) const
{
    // The index is not checked here; open tests it before calling requestFor.
    const Row& row = shownRow(index);
    // The encoded name is appended with no separator, so the base address must bring its own.
    return row.fileName.isEmpty() ? row.address : row.address + DocumentCatalogues::encodeComponent(row.fileName);
}

PageRequest CatalogueScreenState::requestFor(int index) const
{
    return {kPdfViewer, {{u"source"_qs, shownAddress(index)}, {u"title"_qs, shownRow(index).title}}};
}

void CatalogueScreenState::toggleSearch()
{
    m_searchMode = !m_searchMode;
    emit searchModeChanged();
    // Leaving search mode empties the text, and the change of text runs the filter again.
    if (!m_searchMode)
        setSearchText({});
}

void CatalogueScreenState::open(int index)
{
    if (index < 0 || index >= m_shown.size())
        return;
    RootNavigator* nav = RootNavigator::root();
    if (!nav)
        return;
    const PageRequest request = requestFor(index);
    try {
        nav->push(request.url, request.properties);
    } catch (const AppException& e) {
        qWarning().noquote() << "[Catalogue]" << e.message();
        MessageBar::instance()->showError(e.message());
    }
}

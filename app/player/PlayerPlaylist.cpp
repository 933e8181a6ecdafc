/*
 * Holds the video list, the titles and the current place, and works out the labels when they are
 * read. The setters return early on an equal value, so `changed` means a real change; that one
 * signal covers the derived labels too.
 */
#include "PlayerPlaylist.h"

#include "VideoAddress.h"

using namespace Qt::StringLiterals;

void PlayerPlaylist::setUrls(const QStringList& urls)
{
    if (m_urls == urls)
        return;
    m_urls = urls;
    emit changed();
}

void PlayerPlaylist::setTitles(const QStringList& titles)
{
    if (m_titles == titles)
        return;
    m_titles = titles;
    emit changed();
}

void PlayerPlaylist::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

int PlayerPlaylist::wrapped(int position) const
{
    const int n = int(m_urls.size());
    // The remainder in C++ keeps the sign of the dividend, so n is added: of three videos, -1
    // gives -1, then 2, the last one, while 3 gives 0.
    return n == 0 ? 0 : ((position % n) + n) % n;
}

void PlayerPlaylist::setCurrent(int position, const QString& address)
{
    if (m_position == position && m_currentAddress == address)
        return;
    m_position = position;
    m_currentAddress = address;
    emit changed();
}

QString PlayerPlaylist::currentTitle() const
{
    // The titles may be fewer than the addresses, so their own size bounds the lookup.
    if (m_position >= 0 && m_position < m_titles.size())
        return m_titles.at(m_position);
    if (!m_title.isEmpty())
        return m_title;
    return m_currentAddress;
}

QString PlayerPlaylist::headerTitle() const
{
    const QString title = currentTitle();
    return title.isEmpty() ? u"Skyvane Pro Player"_s : title;
}

QString PlayerPlaylist::nextLabel() const
{
    if (m_urls.isEmpty())
        return u"Next"_s;
    const int q = wrapped(m_position + 1);
    if (q < m_titles.size())
        return m_titles.at(q);
    return VideoAddress::lastSegmentLabel(m_urls.at(q));
}

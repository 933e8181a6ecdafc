/*
 * Ties the board together: it reads the station list from the preference store, fills the cards
 * and starts the METAR and TAF requests whose answers update them. load() runs when QML has
 * completed the object and again whenever it is called. Adding or removing a station changes the
 * cards first, then writes the whole list back through save(). The coroutines check after their
 * wait that the screen still exists before they touch it.
 */
#include "MetarStationsScreenState.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "core/UserMessage.h"
#include "core/Zone.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "platform/PreferenceStore.h"
#include "ui/MessageBar.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

MetarStationsScreenState::MetarStationsScreenState(QObject* parent)
    : MetarStationsScreenState(&PreferenceStore::instance(), AvwxService(), parent)
{
}

// The store is borrowed, not owned, and has to outlive this object, as load() and save() use it.
MetarStationsScreenState::MetarStationsScreenState(PreferenceStore* store, AvwxService avwx, QObject* parent)
    : QObject(parent), m_store(store), m_avwx(std::move(avwx)), m_cards(this)
{
}

QStringList MetarStationsScreenState::readStations(const PreferenceStore& store)
{
    const std::optional<QString> stored = store.getString(QString::fromLatin1(kStationsKey));
    if (!stored)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (!document.isArray()) {
        qCWarning(lcWeather, "the stored station list is not a JSON list; the board starts empty");
        return {};
    }
    QStringList stations;
    // An entry that is not a text comes out of toString() empty and is skipped. Duplicates are
    // sought after normalising, so ["lfpg", " LFPG ", 7] gives LFPG alone.
    for (const QJsonValue& value : document.array()) {
        const QString station = AvwxService::normalised(value.toString());
        if (!station.isEmpty() && !stations.contains(station))
            stations.append(station);
    }
    return stations;
}

void MetarStationsScreenState::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void MetarStationsScreenState::load()
{
    // loading covers the reading of the list, not the requests, which start once it is false
    // again.
    setLoading(true);
    // The cards have to be in place before the requests, because an answer for an unlisted station
    // is dropped.
    m_cards.setStations(readStations(*m_store));
    setLoading(false);
    for (const QString& station : m_cards.stations())
        request(station);
}

void MetarStationsScreenState::request(const QString& station)
{
    // Two separate tasks, so that one report can fail or come late without holding up the other.
    Zone::spawn(_fetchMetar(station));
    Zone::spawn(_fetchTaf(station));
}

QCoro::Task<> MetarStationsScreenState::_fetchMetar(QString station)
{
    // Taken before the wait, because the screen may be closed during it. `station` is a copy for a
    // like reason: the caller's text may be gone by then.
    const auto alive = ScreenGuard::of(this);
    const AvwxAnswer<AvwxMetar> answer = co_await m_avwx.fetchMetar(station);
    if (alive)
        m_cards.setMetar(station, answer);
}

QCoro::Task<> MetarStationsScreenState::_fetchTaf(QString station)
{
    const auto alive = ScreenGuard::of(this);
    const AvwxAnswer<AvwxTaf> answer = co_await m_avwx.fetchTaf(station);
    if (alive)
        m_cards.setTaf(station, answer);
}

void MetarStationsScreenState::save()
{
    // The whole list is written each time, as compact JSON such as ["LFPG","EGLL"], the form
    // readStations expects.
    QJsonArray list;
    for (const QString& station : m_cards.stations())
        list.append(station);
    try {
        m_store->setString(QString::fromLatin1(kStationsKey),
                           QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    } catch (...) {
        // The board goes on with its list; the user learns that it will not be kept.
        MessageBar::instance()->showError(UserMessage::of(std::current_exception(), lcWeather()));
    }
}

void MetarStationsScreenState::addStation()
{
    Zone::spawn(_addStation());
}

QCoro::Task<> MetarStationsScreenState::_addStation()
{
    const auto alive = ScreenGuard::of(this);
    RootNavigator* nav = ScreenGuard::navigatorOf(this);
    if (!nav)
        co_return;
    const QVariant result = co_await nav->pushForResult(Pages::url(Page::AddStationDialog), {}, RouteOptions::dialog());
    // A result that is not a text adds nothing.
    if (alive && result.typeId() == QMetaType::QString)
        add(result.toString());
}

void MetarStationsScreenState::add(const QString& text)
{
    // Normalised before contains(), which compares exactly; otherwise "lfpg" could join "LFPG".
    const QString station = AvwxService::normalised(text);
    if (station.isEmpty() || m_cards.contains(station))
        return;
    m_cards.append(station);
    save();
    request(station);
}

void MetarStationsScreenState::removeStation(const QString& station)
{
    // Compared exactly, so the station has to be given as its card holds it. Reports still on
    // their way are dropped by the cards when they arrive.
    if (!m_cards.contains(station))
        return;
    m_cards.remove(station);
    save();
}

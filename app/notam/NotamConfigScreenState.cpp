/*
 * Runs the NOTAM step: searches the typed codes, filters the answer and keeps the ticked records.
 * search() clears the last result and spawns _search(), which fills m_fetched and hands it to
 * m_list; m_shown filters that list for the cards, while m_chips mirrors m_selected. New results
 * and filters go through refreshList(), new ticks through selectionChanged(), and both emit
 * changed() so that the bound properties are read again. The selection is kept apart from the
 * results, so ticks outlast a new search.
 */
#include "NotamConfigScreenState.h"

#include "wizard/NavigationService.h"
#include "wizard/ChartStep.h"
#include "core/AppException.h"
#include "core/Logging.h"
#include "core/Zone.h"
#include "navigation/Navigation.h"
#include "navigation/Pages.h"
#include "navigation/ScreenGuard.h"

#include <algorithm>

using namespace Qt::StringLiterals;

NotamConfigScreenState::NotamConfigScreenState(QObject* parent) : QObject(parent)
{
    // The models ask back for the tick state instead of storing it, so m_selected stays the one
    // record of it. The local name hides the member function, hence the explicit this->.
    const auto isSelected = [this](const Notam& notam) { return this->isSelected(notam); };
    m_list.setIsSelected(isSelected);
    m_chips.setIsSelected(isSelected);
}

void NotamConfigScreenState::setWizard(const QVariant& wizard)
{
    m_wizard = WizardData::fromVariant(wizard);
    emit wizardChanged();
}

void NotamConfigScreenState::setCodesText(const QString& text)
{
    if (text == m_codesText)
        return;
    m_codesText = text;
    emit codesTextChanged();
}

void NotamConfigScreenState::setNumberQuery(const QString& query)
{
    if (query == m_numberQuery)
        return;
    m_numberQuery = query;
    emit numberQueryChanged();
    refreshList();
}

void NotamConfigScreenState::setLocationFilter(const QString& location)
{
    // Only a current choice is taken, so m_location is "All" or one of the searched codes, and
    // locationIndex() finds it.
    if (location == m_location || !locationChoices().contains(location))
        return;
    m_location = location;
    refreshList();
}

void NotamConfigScreenState::chooseLocation(int index)
{
    const QStringList choices = locationChoices();
    if (index >= 0 && index < choices.size())
        setLocationFilter(choices.at(index));
}

QStringList NotamConfigScreenState::locationChoices() const
{
    // normalisedCodes() gives upper-case codes, so a typed "all" becomes "ALL" and cannot be
    // confused with the "All" entry.
    return QStringList{allLocations} + m_searchedCodes;
}

QString NotamConfigScreenState::failureText() const
{
    QStringList lines;
    for (const NotamCodeFailure& failure : m_failures)
        lines.append(u"Failed to fetch the NOTAMs of %1: %2"_s.arg(failure.code, failure.reason));
    // A briefing never hides a NOTAM without saying so.
    for (const NotamsSetAside& unread : m_setAside)
        lines.append(unread.count == 1 ? u"1 NOTAM of %1 could not be read and is not shown."_s.arg(unread.code)
                                       : u"%1 NOTAMs of %2 could not be read and are not shown."_s.arg(QString::number(unread.count), unread.code));
    return lines.join(u'\n');
}

bool NotamConfigScreenState::hasNotices() const
{
    return !m_failures.isEmpty() || !m_setAside.isEmpty();
}

QString NotamConfigScreenState::message() const
{
    // The order decides which state wins: loading hides everything, an error comes before an empty
    // result, and the last case is a result whose rows the filters all hide.
    if (m_loading)
        return {};
    if (!m_error.isEmpty())
        return u"Error: "_s + m_error;
    if (m_fetched.isEmpty()) {
        // Codes that failed, or whose NOTAMs could not be read, are not codes without NOTAMs.
        if (hasNotices())
            return failureText();
        return m_searched ? u"No NOTAMs found for the requested area(s)."_s : u"Enter an ICAO code to search for NOTAMs."_s;
    }
    if (m_shown.rowCount() == 0)
        return u"No NOTAMs found for "_s + m_location + u"."_s;
    return {};
}

bool NotamConfigScreenState::messageIsError() const
{
    // Follows message(): true just where that returns the error or the failure text.
    return !m_loading && (!m_error.isEmpty() || (m_fetched.isEmpty() && hasNotices()));
}

bool NotamConfigScreenState::showList() const
{
    return !m_loading && m_error.isEmpty() && m_shown.rowCount() > 0;
}

QString NotamConfigScreenState::failureBanner() const
{
    // With nothing fetched, message() already carries this text, so the banner stays empty and the
    // text appears once.
    return !m_loading && !m_fetched.isEmpty() ? failureText() : QString();
}

bool NotamConfigScreenState::allSelected() const
{
    const QList<Notam> shown = m_shown.notams();
    // all_of() is true for an empty range; without the first test the box would be ticked with no
    // card on screen.
    return !shown.isEmpty() && std::all_of(shown.begin(), shown.end(), [this](const Notam& n) { return isSelected(n); });
}

QString NotamConfigScreenState::forwardLabel() const
{
    return NavigationService::isLastScreen(WizardStep::Notams, m_wizard.selectedOptions) ? u"Generate Dossier"_s
                                                                                                 : u"Continue"_s;
}

void NotamConfigScreenState::refreshList()
{
    // The filter takes an empty location as no limit, so "All" is translated here.
    m_shown.setLocation(m_location == allLocations ? QString() : m_location);
    m_shown.setNumberQuery(m_numberQuery);
    // Comes after the filters are set, because message(), showList() and allSelected() read the
    // rows that are left.
    emit changed();
}

void NotamConfigScreenState::selectionChanged()
{
    // The chips are a new list and are reset; the cards keep their rows and only have their tick
    // state read again.
    m_chips.setNotams(m_selected);
    m_list.selectionChanged();
    emit changed();
}

void NotamConfigScreenState::search()
{
    const QStringList codes = NotamService::normalisedCodes(m_codesText.trimmed());
    // Returns before anything is cleared, so the last result stays on screen.
    if (codes.isEmpty())
        return;
    m_loading = true;
    m_error.clear();
    m_failures.clear();
    m_setAside.clear();
    m_fetched.clear();
    m_searched = true;
    m_list.setNotams(m_fetched);
    refreshList();
    // The number marks this search as the newest. If search 2 starts while search 1 is still
    // waiting, m_request is 2 and the answer to 1 is dropped.
    Zone::spawn(_search(codes, ++m_request));
}

QCoro::Task<> NotamConfigScreenState::_search(QStringList codes, int request)
{
    const auto alive = ScreenGuard::of(this);
    NotamSearch found;
    QString error;
    try {
        found = co_await m_service.fetchNotams(codes.join(u','));
    } catch (...) {
        // The leading :: is needed, because the member errorText() hides the free function.
        error = ::errorText(std::current_exception());
    }
    // The screen is gone, or a newer search has taken over the list and the spinner.
    if (!alive || request != m_request)
        co_return;
    m_loading = false;
    if (error.isEmpty()) {
        m_fetched = std::move(found.notams);
        m_failures = std::move(found.failures);
        m_setAside = std::move(found.setAside);
        // The choices change only with a successful answer. The location goes back to "All" with
        // them, since the old one may not be among the new codes.
        m_searchedCodes = codes;
        m_location = allLocations;
    } else {
        m_error = u"Failed to fetch some NOTAMs: "_s + error;
    }
    // After an error m_fetched is still the empty list left by search().
    m_list.setNotams(m_fetched);
    refreshList();
}

void NotamConfigScreenState::toggle(const Notam& notam)
{
    // Matching uses Notam's operator==, so a record fetched again with the same id unticks the
    // copy stored earlier.
    const qsizetype at = m_selected.indexOf(notam);
    if (at >= 0)
        m_selected.removeAt(at);
    else
        m_selected.append(notam);
    selectionChanged();
}

void NotamConfigScreenState::toggleAt(int row)
{
    if (row >= 0 && row < m_shown.rowCount())
        toggle(m_shown.notamAt(row));
}

void NotamConfigScreenState::removeSelectedAt(int index)
{
    if (index < 0 || index >= m_selected.size())
        return;
    m_selected.removeAt(index);
    selectionChanged();
}

void NotamConfigScreenState::setAllSelected(bool selected)
{
    const QList<Notam> shown = m_shown.notams();
    for (const Notam& notam : shown) {
        // Looked up for each card, so a record already ticked keeps its place and one listed twice
        // is added once. With A ticked and A, B, C shown, ticking all gives A, B, C.
        const qsizetype at = m_selected.indexOf(notam);
        if (selected && at < 0)
            m_selected.append(notam);
        else if (!selected && at >= 0)
            m_selected.removeAt(at);
    }
    selectionChanged();
}

void NotamConfigScreenState::previewAt(int row)
{
    if (row < 0 || row >= m_shown.rowCount())
        return;
    const Notam& notam = m_shown.notamAt(row);
    pushPage(this, Page::NotamPreviewDialog, {{u"title"_s, notam.title}, {u"text"_s, notam.text}}, lcNotam,
             RouteOptions::dialog());
}

void NotamConfigScreenState::goForward()
{
    WizardData next = m_wizard.handedTo(WizardStep::Notams);
    // Written into a separate value, so this assignment leaves the notams in m_wizard as they
    // were.
    next.notams = m_selected;
    ChartStep::pushNextStep(this, WizardStep::Notams, next);
}

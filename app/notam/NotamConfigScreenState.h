#pragma once
#include "wizard/WizardData.h"
#include "NotamFilterModel.h"
#include "NotamListModel.h"
#include "NotamService.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The "NOTAMs" step: the typed codes, the NOTAMs found, the location and number filters, the
// NOTAMs ticked (in the order ticked) and the way on.
class NotamConfigScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The carried wizard data (a WizardData).
    Q_PROPERTY(QVariant wizard READ wizard WRITE setWizard NOTIFY wizardChanged)
    Q_PROPERTY(QString codesText READ codesText WRITE setCodesText NOTIFY codesTextChanged)
    // The number search: the NOTAMs whose title holds it, in any case.
    Q_PROPERTY(QString numberQuery READ numberQuery WRITE setNumberQuery NOTIFY numberQueryChanged)
    // "All" or one of the searched codes.
    Q_PROPERTY(QString locationFilter READ locationFilter WRITE setLocationFilter NOTIFY changed)
    // "All", then the codes of the last search in their order.
    Q_PROPERTY(QStringList locationChoices READ locationChoices NOTIFY changed)
    Q_PROPERTY(int locationIndex READ locationIndex NOTIFY changed)
    Q_PROPERTY(bool showLocationFilter READ showLocationFilter NOTIFY changed)
    // Something was found: the filter row shows.
    Q_PROPERTY(bool hasNotams READ hasNotams NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool searched READ searched NOTIFY changed)
    // The text of the main area when it shows no cards (empty while loading or showing cards).
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY changed)
    Q_PROPERTY(bool showList READ showList NOTIFY changed)
    // The codes of a search over several that failed, and the count of NOTAMs of a code that
    // could not be read, shown above the cards of the others.
    Q_PROPERTY(QString failureBanner READ failureBanner NOTIFY changed)
    // The select-all box: ticked when every card shown is ticked.
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    // The cards shown, and the chips of the selection in the order ticked.
    Q_PROPERTY(NotamFilterModel* notams READ notams CONSTANT)
    Q_PROPERTY(NotamListModel* selection READ selection CONSTANT)
    Q_PROPERTY(QString forwardLabel READ forwardLabel NOTIFY wizardChanged)
public:
    static inline const QString allLocations = QStringLiteral("All");

    // Its service reads the NOTAM settings.
    explicit NotamConfigScreenState(QObject* parent = nullptr);

    QVariant wizard() const { return QVariant::fromValue(m_wizard); }
    void setWizard(const QVariant& wizard);
    const WizardData& carried() const { return m_wizard; }

    QString codesText() const { return m_codesText; }
    void setCodesText(const QString& text);
    QString numberQuery() const { return m_numberQuery; }
    void setNumberQuery(const QString& query);
    QString locationFilter() const { return m_location; }
    void setLocationFilter(const QString& location);
    QStringList locationChoices() const;
    int locationIndex() const { return int(locationChoices().indexOf(m_location)); }
    bool showLocationFilter() const { return m_searchedCodes.size() > 1; }

    bool hasNotams() const { return !m_fetched.isEmpty(); }
    bool loading() const { return m_loading; }
    bool searched() const { return m_searched; }
    QString errorText() const { return m_error; }
    const QStringList& searchedCodes() const { return m_searchedCodes; }
    const QList<NotamCodeFailure>& failures() const { return m_failures; }
    const QList<NotamsSetAside>& setAside() const { return m_setAside; }
    QString message() const;
    bool messageIsError() const;
    bool showList() const;
    QString failureBanner() const;

    const QList<Notam>& fetched() const { return m_fetched; }
    QList<Notam> displayed() const { return m_shown.notams(); }
    const QList<Notam>& selectedNotams() const { return m_selected; }
    bool isSelected(const Notam& notam) const { return m_selected.contains(notam); }
    bool allSelected() const;
    bool hasSelection() const { return !m_selected.isEmpty(); }
    NotamFilterModel* notams() { return &m_shown; }
    NotamListModel* selection() { return &m_chips; }

    QString forwardLabel() const;

    // The "Search" button; nothing happens when the text holds no code.
    Q_INVOKABLE void search();
    Q_INVOKABLE void chooseLocation(int index);
    // The check box of the card at `row`.
    Q_INVOKABLE void toggleAt(int row);
    void toggle(const Notam& notam);
    // The delete mark of the chip at `index`.
    Q_INVOKABLE void removeSelectedAt(int index);
    // The select-all box: ticks or clears every card shown; the others stay as they are.
    Q_INVOKABLE void setAllSelected(bool selected);
    // Opens the full text of the card at `row`.
    Q_INVOKABLE void previewAt(int row);
    // Hands the ticked NOTAMs, in the order ticked, to the next step and pushes it.
    Q_INVOKABLE void goForward();

signals:
    void wizardChanged();
    void codesTextChanged();
    void numberQueryChanged();
    void changed();

private:
    QCoro::Task<> _search(QStringList codes, int request);
    // The cards shown follow the filters.
    void refreshList();
    void selectionChanged();
    QString failureText() const;
    bool hasNotices() const;

    NotamService m_service;
    WizardData m_wizard;
    QString m_codesText;
    QString m_numberQuery;
    QString m_location = allLocations;
    QStringList m_searchedCodes;
    QList<Notam> m_fetched;
    QList<NotamCodeFailure> m_failures;
    QList<NotamsSetAside> m_setAside;
    QList<Notam> m_selected;
    bool m_loading = false;
    bool m_searched = false;
    QString m_error;
    int m_request = 0;
    // The NOTAMs found, and those of them shown.
    NotamListModel m_list;
    NotamFilterModel m_shown{&m_list};
    NotamListModel m_chips;
};

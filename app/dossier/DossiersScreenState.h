#pragma once
#include "DossierListModel.h"
#include "DossierService.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The archive of generated dossiers: its list, loaded from the local index and the cloud copy,
// the search, and the actions on one dossier or all of them.
class DossiersScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Opened by a finished generation: no cloud pull while opening, and the success dialog.
    Q_PROPERTY(bool fromGeneration READ fromGeneration WRITE setFromGeneration NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    // The archive holds at least one dossier, whatever the search.
    Q_PROPERTY(bool hasDossiers READ hasDossiers NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* dossiers READ dossiers CONSTANT)
public:
    static constexpr int kReloadDelayMs = 300;

    explicit DossiersScreenState(QObject* parent = nullptr);

    bool fromGeneration() const { return m_fromGeneration; }
    void setFromGeneration(bool value);
    bool loading() const { return m_loading; }
    bool searching() const { return m_searching; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool hasDossiers() const { return !m_all.isEmpty(); }
    DossierListModel* dossiers() { return &m_shown; }
    const QList<DossierInfo>& allDossiers() const { return m_all; }

    void classBegin() override {}
    void componentComplete() override;

    Q_INVOKABLE void toggleSearch();
    // The actions on the shown dossier at `row`.
    Q_INVOKABLE void open(int row);
    Q_INVOKABLE void share(int row);
    Q_INVOKABLE void rename(int row);
    Q_INVOKABLE void remove(int row);
    Q_INVOKABLE void removeAll();

    QCoro::Task<> _loadDossiers(bool skipCloud = false);
    // The second load, kReloadDelayMs after the screen was made.
    QCoro::Task<> _reloadLater();
    QCoro::Task<> _openDossier(QString filePath);
    QCoro::Task<> _shareDossier(DossierInfo info);
    QCoro::Task<> _renameDossier(DossierInfo info);
    QCoro::Task<> _deleteDossier(DossierInfo info);
    QCoro::Task<> _deleteAllDossiers();
    QCoro::Task<> _showGenerationSuccessDialog();

signals:
    void changed();
    // A load has ended (for whoever waits on one).
    void loaded();

private:
    void _filterDossiers();
    std::optional<DossierInfo> at(int row) const;
    void setLoading(bool loading);

    bool m_fromGeneration = false;
    bool m_loading = true;
    bool m_searching = false;
    QString m_searchText;
    QList<DossierInfo> m_all;
    DossierListModel m_shown;
    DossierService m_service;
};

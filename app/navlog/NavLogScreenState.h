#pragma once
#include "briefing/PdfStepState.h"
#include "NavLogCatalogue.h"

#include <QStringList>
#include <functional>

// The "LOG de Navigation" step: saves the blank Excel template, imports a PDF, or loads a
// pre-filled log from the catalogue dialog (destination, direction, model); shows the PDF and
// hands it on.
class NavLogScreenState : public PdfStepState {
    Q_OBJECT
    QML_ELEMENT
    // The catalogue dialog.
    Q_PROPERTY(bool catalogueOpen READ catalogueOpen NOTIFY catalogueChanged)
    Q_PROPERTY(QStringList destinations READ destinations CONSTANT)
    Q_PROPERTY(int destinationIndex READ destinationIndex NOTIFY catalogueChanged)
    // The chosen destination's directions, upper-cased; the chosen one (the first when none is).
    Q_PROPERTY(QStringList directions READ directions NOTIFY catalogueChanged)
    Q_PROPERTY(int directionIndex READ directionIndex NOTIFY catalogueChanged)
    // The chosen direction's models without ".pdf"; the chosen one (the first when none is, -1
    // when there is none) and its file name.
    Q_PROPERTY(QStringList modelLabels READ modelLabels NOTIFY catalogueChanged)
    Q_PROPERTY(int modelIndex READ modelIndex NOTIFY catalogueChanged)
    Q_PROPERTY(QString modelFileName READ modelFileName NOTIFY catalogueChanged)
    Q_PROPERTY(bool canValidate READ canValidate NOTIFY catalogueChanged)
public:
    static constexpr const char* kTemplateAsset = "assets/templates/Nav LOG.xlsx";

    explicit NavLogScreenState(QObject* parent = nullptr);

    // Reads an asset; the program's own assets unless a test puts another reader in.
    using AssetReader = std::function<QCoro::Task<QByteArray>(QString)>;
    void setAssetReader(AssetReader reader) { m_readAsset = std::move(reader); }

    bool catalogueOpen() const { return m_catalogueOpen; }
    QStringList destinations() const;
    int destinationIndex() const { return m_destination; }
    QStringList directions() const;
    int directionIndex() const;
    QStringList modelLabels() const;
    int modelIndex() const;
    QString modelFileName() const;
    bool canValidate() const { return modelIndex() >= 0; }
    // The chosen model's asset path; empty when there is none.
    QString modelPath() const;

    // "Download Excel LOG", "Import PDF for Preview", "Choisir un LOG pré-rempli".
    Q_INVOKABLE void downloadLog();
    Q_INVOKABLE void importLog();
    Q_INVOKABLE void choosePredefinedLog();

    // The dialog's choices. A direction or a model chosen loads its log at once.
    Q_INVOKABLE void chooseDestination(int index);
    Q_INVOKABLE void chooseDirection(int index);
    Q_INVOKABLE void chooseModel(int index);
    // "Valider": loads the chosen model, says so, and closes the dialog.
    Q_INVOKABLE void validate();
    // "Annuler".
    Q_INVOKABLE void cancelCatalogue();

    // Loads a catalogue log into the preview; true when it did. Only the load started last
    // sets the preview.
    QCoro::Task<bool> loadPredefinedLog(QString assetPath, QString reason);

signals:
    void catalogueChanged();

protected:
    std::optional<QString> carriedPath(const WizardData& data) const override { return data.navLogPath; }
    std::optional<QByteArray> carriedBytes(const WizardData& data) const override { return data.navLogBytes; }
    void handOn(WizardData& next) const override;

private:
    QCoro::Task<> _downloadLog();
    QCoro::Task<> _importLog();
    QCoro::Task<> _validate();
    QCoro::Task<> _loadUnawaited(QString assetPath, QString reason);
    const NavLogDirection* chosenDirection() const;
    void setCatalogueOpen(bool open);

    AssetReader m_readAsset;
    bool m_catalogueOpen = false;
    int m_catalogueSession = 0;
    int m_destination = 0;
    std::optional<int> m_direction;
    std::optional<int> m_model;
};

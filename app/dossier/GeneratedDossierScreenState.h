#pragma once
#include "PdfService.h"
#include "wizard/WizardData.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The end of the wizard: builds the dossier from the carried data, records it, starts its
// cloud copy and hands over to the archive.
class GeneratedDossierScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The carried wizard data (a WizardData).
    Q_PROPERTY(QVariant wizard READ wizard WRITE setWizard NOTIFY changed)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY changed)
public:
    explicit GeneratedDossierScreenState(QObject* parent = nullptr);

    QVariant wizard() const { return QVariant::fromValue(m_wizard); }
    void setWizard(const QVariant& wizard);
    bool isGenerating() const { return m_generating; }

    void classBegin() override {}
    void componentComplete() override;


signals:
    void changed();
    // The generation has ended and the archive has been asked for (true after success).
    void finished(bool success);

private:
    QCoro::Task<> _initPdfGeneration();
    void leaveFor(bool success);

    WizardData m_wizard;
    bool m_generating = true;
    bool m_started = false;
};

#pragma once
#include "WizardData.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A wizard step whose own screen is not part of the program yet: it passes the carried data
// on unchanged to the step that follows.
class PlaceholderStepState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The carried wizard data (a WizardData).
    Q_PROPERTY(QVariant wizard READ wizard WRITE setWizard NOTIFY changed)
    Q_PROPERTY(QString stepTitle READ stepTitle WRITE setStepTitle NOTIFY changed)
    // "Generate Dossier" when no ticked step follows, else "Continue".
    Q_PROPERTY(QString forwardLabel READ forwardLabel NOTIFY changed)
public:
    explicit PlaceholderStepState(QObject* parent = nullptr);

    QVariant wizard() const { return QVariant::fromValue(m_wizard); }
    void setWizard(const QVariant& wizard);
    const WizardData& carried() const { return m_wizard; }
    QString stepTitle() const { return m_title; }
    void setStepTitle(const QString& title);
    QString forwardLabel() const;

    // Pushes the page of the next ticked step (or the generation page).
    Q_INVOKABLE void goForward();

signals:
    void changed();

private:
    WizardData m_wizard;
    QString m_title;
};

#pragma once
#include "wizard/WizardData.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What the navigation-log and flight-plan steps share: the carried wizard data, the PDF held and
// previewed, the import of a PDF from disk, and the way on. Every new PDF raises the preview's
// version, which is part of the preview's name, so the view loads it even under the same name.
class PdfStepState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the PDF steps' states")
    // The carried wizard data (a WizardData).
    Q_PROPERTY(QVariant wizard READ wizard WRITE setWizard NOTIFY wizardChanged)
    Q_PROPERTY(QString forwardLabel READ forwardLabel NOTIFY wizardChanged)
    Q_PROPERTY(bool hasPdf READ hasPdf NOTIFY pdfChanged)
    Q_PROPERTY(QByteArray pdfBytes READ pdfBytes NOTIFY pdfChanged)
    // The source name + "?v=" + the version ("LOG.pdf?v=3").
    Q_PROPERTY(QString previewName READ previewName NOTIFY pdfChanged)
public:
    // An imported file is read whole into memory, up to this size.
    static constexpr qint64 kMaxPdfBytes = 64 * 1024 * 1024;

    QVariant wizard() const { return QVariant::fromValue(m_wizard); }
    // Takes the carried data; the held file and bytes start as the step's carried ones.
    void setWizard(const QVariant& wizard);
    const WizardData& carried() const { return m_wizard; }

    // "Generate Dossier" when no ticked step follows, else "Continue".
    QString forwardLabel() const;

    bool hasPdf() const { return m_bytes.has_value(); }
    QByteArray pdfBytes() const { return m_bytes.value_or(QByteArray()); }
    const std::optional<QByteArray>& heldBytes() const { return m_bytes; }
    const std::optional<QString>& heldPath() const { return m_path; }
    QString sourceName() const { return m_sourceName; }
    int previewVersion() const { return m_version; }
    QString previewName() const;

    // Hands the carried data, with the step's own, to the next step and pushes it.
    Q_INVOKABLE void goForward();

signals:
    void wizardChanged();
    void pdfChanged();

protected:
    PdfStepState(WizardStep step, QString defaultSourceName, QObject* parent);

    // A PDF file chosen by the user and read whole.
    struct ChosenPdf {
        QString path;
        QByteArray bytes;
    };
    // Opens the file chooser titled `title` in the documents folder for one PDF and reads it;
    // nothing when cancelled. Fails with an AppException when the file cannot be read, is too
    // large or is not a PDF, and with a FileDialogError when the chooser cannot be shown.
    QCoro::Task<std::optional<ChosenPdf>> pickPdf(QString title);

    // Holds and shows a new PDF: `path` is the file it came from (none for a built-in one);
    // `name` is its file name, the default source name when empty.
    void holdPdf(std::optional<QString> path, QByteArray bytes, const QString& name);
    void clearPdf();

    // The transient message bar: a plain message, a failure in red, or an error ("Erreur: ...").
    static void tell(const QString& text);
    static void tellFailure(const QString& text);
    static void tellError(const QString& message);
    // The failure being handled, in a sentence of these English pages; its details go to the log.
    static QString shownFailure();

    // A new load takes a ticket; a load may set the PDF only while its ticket is the latest, so
    // the load started last wins however the loads end.
    quint64 takeLoadTicket() { return ++m_loadTicket; }
    bool isLatestLoad(quint64 ticket) const { return ticket == m_loadTicket; }

    // What the step has taken of the carried data when it starts.
    virtual std::optional<QString> carriedPath(const WizardData& data) const = 0;
    virtual std::optional<QByteArray> carriedBytes(const WizardData& data) const = 0;
    // Puts the held path and bytes into the data handed on.
    virtual void handOn(WizardData& next) const = 0;

private:
    const WizardStep m_step;
    const QString m_defaultSourceName;
    WizardData m_wizard;
    std::optional<QString> m_path;
    std::optional<QByteArray> m_bytes;
    QString m_sourceName;
    int m_version = 0;
    quint64 m_loadTicket = 0;
};

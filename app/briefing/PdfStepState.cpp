/*
 * Holds one step's PDF between the wizard data received and the data handed on. setWizard fills
 * path and bytes through the derived class's hooks, holdPdf and clearPdf replace or drop them, and
 * goForward lets the derived class write them into a copy for the next step. State is changed
 * before the signals go out, so bindings read the new values.
 */
#include "PdfStepState.h"

#include "wizard/ChartStep.h"
#include "core/AppException.h"
#include "core/Logging.h"
#include "core/UserMessage.h"
#include "wizard/NavigationService.h"
#include "platform/FileDialogs.h"
#include "platform/LocalFile.h"
#include "ui/MessageBar.h"

#include <QFileInfo>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

// A PDF begins with its header within the first kilobyte.
bool looksLikePdf(const QByteArray& bytes)
{
    // The whole marker must fit in the first 1024 bytes, so it may start at offset 1019 at the
    // latest. Shorter or empty input simply does not match.
    return bytes.left(1024).contains("%PDF-");
}

} // namespace

PdfStepState::PdfStepState(WizardStep step, QString defaultSourceName, QObject* parent)
    : QObject(parent), m_step(step), m_defaultSourceName(std::move(defaultSourceName)),
      m_sourceName(m_defaultSourceName)
{
}

void PdfStepState::setWizard(const QVariant& wizard)
{
    // The hooks are pure virtual, so they are called here and not from the constructor, where the
    // derived part does not exist yet.
    m_wizard = WizardData::fromVariant(wizard);
    m_path = carriedPath(m_wizard);
    m_bytes = carriedBytes(m_wizard);
    emit wizardChanged();
    emit pdfChanged();
}

QString PdfStepState::forwardLabel() const
{
    return NavigationService::isLastScreen(m_step, m_wizard.selectedOptions) ? u"Generate Dossier"_s
                                                                              : u"Continue"_s;
}

QString PdfStepState::previewName() const
{
    return m_sourceName + u"?v="_s + QString::number(m_version);
}

void PdfStepState::goForward()
{
    // Works on a copy, so the data received stays as it was and going forward again starts from
    // it.
    WizardData next = m_wizard;
    handOn(next);
    ChartStep::pushNextStep(this, m_step, next);
}

QCoro::Task<std::optional<PdfStepState::ChosenPdf>> PdfStepState::pickPdf(QString title)
{
    QQmlEngine* engine = qmlEngine(this);
    const QStringList extensions{u"pdf"_s};
    const QString filterName = u"PDF"_s;
    const FileDialogs::StartFolder documents = FileDialogs::StartFolder::Documents;
    const std::optional<QString> path = co_await FileDialogs::instance()->openFile(engine, title, filterName, extensions,
                                                                                   documents);
    if (!path)
        co_return std::nullopt;
    QByteArray bytes = LocalFile::read(*path, kMaxPdfBytes);
    // The chooser filters by extension only, so the content is checked too. Nothing is held yet:
    // the caller passes the result to holdPdf.
    if (!looksLikePdf(bytes))
        throw AppException(u"Not a PDF file: '"_s + *path + u"'"_s);
    co_return ChosenPdf{*path, std::move(bytes)};
}

void PdfStepState::holdPdf(std::optional<QString> path, QByteArray bytes, const QString& name)
{
    m_path = std::move(path);
    m_bytes = std::move(bytes);
    m_sourceName = name.isEmpty() ? m_defaultSourceName : name;
    // Raised before the signal, as previewName is read again on it. clearPdf leaves the count
    // alone, so a later PDF does not reuse an earlier name.
    ++m_version;
    emit pdfChanged();
}

void PdfStepState::clearPdf()
{
    takeLoadTicket();  // a load still running is dropped
    m_path.reset();
    m_bytes.reset();
    emit pdfChanged();
}

void PdfStepState::tell(const QString& text)
{
    MessageBar::instance()->show(text);
}

void PdfStepState::tellFailure(const QString& text)
{
    MessageBar::instance()->show(text, QColor(Qt::red));
}

void PdfStepState::tellError(const QString& message)
{
    MessageBar::instance()->showError(message);
}

QString PdfStepState::shownFailure()
{
    // Call this only inside a catch block; elsewhere there is no current exception to describe.
    return UserMessage::of(std::current_exception(), lcBriefing(), UserMessage::Language::English);
}

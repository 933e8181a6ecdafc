/*
 * Fills the step's PDF from a file the user picks or from the built-in catalogue, and saves the
 * blank template. The invokable methods start coroutines, which take a ScreenGuard before their
 * first wait and check it before touching the screen again. Imports and catalogue loads share one
 * series of tickets, so an older load that finishes late cannot replace a newer choice. The
 * catalogue choice is kept as indices, and the getters fall back to the first entry where nothing
 * has been chosen.
 */
#include "NavLogScreenState.h"

#include "wizard/NavigationService.h"
#include "core/AppException.h"
#include "core/Console.h"
#include "core/Zone.h"
#include "navigation/ScreenGuard.h"
#include "platform/AppAssets.h"
#include "platform/FileDialogs.h"

#include <QFileInfo>
#include <QPointer>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

using Console::say;

// Null for an index out of range. Otherwise the pointer leads into the static catalogue and does
// not depend on this state.
const NavLogDestination* destinationAt(int index)
{
    const QList<NavLogDestination>& logs = NavLogCatalogue::predefinedLogs();
    return index >= 0 && index < logs.size() ? &logs[index] : nullptr;
}

} // namespace

NavLogScreenState::NavLogScreenState(QObject* parent)
    : PdfStepState(WizardStep::NavLog, u"nav_log.pdf"_s, parent), m_readAsset(&AppAssets::read)
{
}

void NavLogScreenState::handOn(WizardData& next) const
{
    next.navLogPath = heldPath();
    next.navLogBytes = heldBytes();
}

// ---------------------------------------------------------------- template

void NavLogScreenState::downloadLog()
{
    Zone::spawn(_downloadLog());
}

QCoro::Task<> NavLogScreenState::_downloadLog()
{
    const auto alive = ScreenGuard::of(this);
    // Taken before the first wait, since the state may be gone when the asset has been read. The
    // save dialog still opens then; only the messages depend on the guard.
    const QPointer<QQmlEngine> engine = qmlEngine(this);
    // A copy, so the reader and whatever it captured outlive the state while the read is running.
    const AssetReader read = m_readAsset;
    try {
        const QByteArray content = co_await read(QString::fromLatin1(kTemplateAsset));
        const QStringList extensions{u"xlsx"_s};
        const std::optional<QString> saved = co_await FileDialogs::instance()->saveFile(
            engine, u"Save Excel Log As..."_s, u"Nav_LOG.xlsx"_s, u"Excel"_s, extensions, content);
        if (alive)
            tell(saved ? u"Log downloaded successfully!"_s : u"Download canceled."_s);
    } catch (const FileDialogError& e) {
        if (alive)
            tellError(e.message());
    } catch (...) {
        if (alive)
            tellFailure(u"Error downloading log: "_s + shownFailure());
    }
}

// ---------------------------------------------------------------- import

void NavLogScreenState::importLog()
{
    Zone::spawn(_importLog());
}

QCoro::Task<> NavLogScreenState::_importLog()
{
    const auto alive = ScreenGuard::of(this);
    try {
        const std::optional<ChosenPdf> chosen = co_await pickPdf(u"Import Navigation Log PDF"_s);
        if (!alive || !chosen)
            co_return;
        // Taken only once a file is chosen, so cancelling the picker leaves a running catalogue
        // load in force.
        takeLoadTicket();  // a catalogue load still running is older
        holdPdf(chosen->path, chosen->bytes, QFileInfo(chosen->path).fileName());
    } catch (const FileDialogError& e) {
        if (alive)
            tellError(e.message());
    } catch (...) {
        if (alive)
            tellFailure(u"Error importing log: "_s + shownFailure());
    }
}

// ---------------------------------------------------------------- catalogue

QStringList NavLogScreenState::destinations() const
{
    QStringList names;
    for (const NavLogDestination& destination : NavLogCatalogue::predefinedLogs())
        names.append(destination.name);
    return names;
}

QStringList NavLogScreenState::directions() const
{
    QStringList names;
    if (const NavLogDestination* destination = destinationAt(m_destination))
        for (const NavLogDirection& direction : destination->directions)
            names.append(direction.name.toUpper());
    return names;
}

int NavLogScreenState::directionIndex() const
{
    const NavLogDestination* destination = destinationAt(m_destination);
    if (!destination || destination->directions.isEmpty())
        return -1;
    // Unset means the first direction. An index past the end gives -1, which in turn leaves no
    // direction, no model and nothing to validate.
    const int index = m_direction.value_or(0);
    return index < destination->directions.size() ? index : -1;
}

const NavLogDirection* NavLogScreenState::chosenDirection() const
{
    const int index = directionIndex();
    // An index of 0 or more already proves that the destination exists.
    return index >= 0 ? &destinationAt(m_destination)->directions[index] : nullptr;
}

QStringList NavLogScreenState::modelLabels() const
{
    QStringList labels;
    if (const NavLogDirection* direction = chosenDirection())
        for (const QString& model : direction->models)
            labels.append(NavLogCatalogue::modelLabel(model));
    return labels;
}

int NavLogScreenState::modelIndex() const
{
    const NavLogDirection* direction = chosenDirection();
    if (!direction || direction->models.isEmpty())
        return -1;
    // Counts within the direction in force, which may itself be the default one.
    const int index = m_model.value_or(0);
    return index < direction->models.size() ? index : -1;
}

QString NavLogScreenState::modelPath() const
{
    const int index = modelIndex();
    return index >= 0 ? chosenDirection()->models[index] : QString();
}

QString NavLogScreenState::modelFileName() const
{
    return NavLogCatalogue::fileName(modelPath());
}

void NavLogScreenState::setCatalogueOpen(bool open)
{
    if (open == m_catalogueOpen)
        return;
    m_catalogueOpen = open;
    emit catalogueChanged();
}

// Opens the dialog on the first destination with nothing chosen. The first direction and model
// show as selected, but no log is loaded until the user chooses or validates.
void NavLogScreenState::choosePredefinedLog()
{
    if (NavLogCatalogue::predefinedLogs().isEmpty())
        return;
    m_destination = 0;
    m_direction.reset();
    m_model.reset();
    // Marks this opening of the dialog, so a validation begun in an earlier one does not close it.
    ++m_catalogueSession;
    m_catalogueOpen = true;
    emit catalogueChanged();
}

void NavLogScreenState::cancelCatalogue()
{
    setCatalogueOpen(false);
}

void NavLogScreenState::chooseDestination(int index)
{
    if (!destinationAt(index))
        return;
    m_destination = index;
    // Both indices refer to the old destination's lists. Going from GMMD with direction 1 to GMME,
    // which has one direction, would otherwise make directionIndex() return -1.
    m_direction.reset();
    m_model.reset();
    emit catalogueChanged();
}

void NavLogScreenState::chooseDirection(int index)
{
    const NavLogDestination* destination = destinationAt(m_destination);
    if (!destination || index < 0 || index >= destination->directions.size())
        return;
    m_direction = index;
    const QStringList& models = destination->directions[index].models;
    // Choosing a direction also chooses its first model, which is loaded below; a direction
    // without models leaves the choice unset and loads nothing.
    m_model = models.isEmpty() ? std::nullopt : std::optional<int>(0);
    emit catalogueChanged();
    if (m_model)
        Zone::spawn(_loadUnawaited(models.first(), u"change direction"_s));
}

void NavLogScreenState::chooseModel(int index)
{
    const NavLogDirection* direction = chosenDirection();
    if (!direction || index < 0 || index >= direction->models.size())
        return;
    m_model = index;
    emit catalogueChanged();
    Zone::spawn(_loadUnawaited(direction->models[index], u"change variant"_s));
}

void NavLogScreenState::validate()
{
    // _validate() uses the destination and direction without null checks; a model index of 0 or
    // more guarantees both.
    if (canValidate())
        Zone::spawn(_validate());
}

QCoro::Task<> NavLogScreenState::_validate()
{
    const auto alive = ScreenGuard::of(this);
    const int session = m_catalogueSession;
    // Names are copied before the wait, because the user may choose another entry while the log
    // loads and the message must name the one validated.
    const QString destination = destinationAt(m_destination)->name;
    const QString direction = chosenDirection()->name;
    const bool loaded = co_await loadPredefinedLog(modelPath(), u"Valider"_s);
    if (!alive)
        co_return;
    if (loaded)
        tell(u"LOG chargé pour "_s + destination + u" ("_s + direction + u")"_s);
    // The dialog closes even when the load failed or was overtaken. If it was cancelled and opened
    // again meanwhile, say from session 1 to 2, the new one stays open.
    if (session == m_catalogueSession)
        setCatalogueOpen(false);
}

// Drops the bool so the task can be spawned like the others; loadPredefinedLog() reports its own
// failures.
QCoro::Task<> NavLogScreenState::_loadUnawaited(QString assetPath, QString reason)
{
    co_await loadPredefinedLog(std::move(assetPath), std::move(reason));
}

QCoro::Task<bool> NavLogScreenState::loadPredefinedLog(QString assetPath, QString reason)
{
    const auto alive = ScreenGuard::of(this);
    const AssetReader read = m_readAsset;
    say(u"Loading predefined LOG asset: "_s + assetPath + u" ("_s + reason + u")"_s);
    // Taken before the read, so the order of the requests counts and not the order in which they
    // finish. If model 0 is requested, then model 1, and 0 arrives last, its content is dropped.
    const quint64 ticket = takeLoadTicket();
    QByteArray content;
    try {
        content = co_await read(assetPath);
    } catch (...) {
        const QString error = errorText(std::current_exception());
        if (alive && isLatestLoad(ticket))
            tellFailure(u"Erreur LOG: "_s + assetPath);
        // Logged even when the screen is gone or a newer load has begun; the user is told only
        // about the latest load.
        say(u"Erreur chargement LOG "_s + assetPath + u" : "_s + error);
        co_return false;
    }
    // False therefore also means overtaken or closed, not only failed.
    if (!alive || !isLatestLoad(ticket))
        co_return false;
    // No path is given, as the PDF is an asset and not a file the user picked; only its bytes and
    // name are held.
    holdPdf(std::nullopt, std::move(content), NavLogCatalogue::fileName(assetPath));
    co_return true;
}

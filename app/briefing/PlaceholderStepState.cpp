/*
 * Feeds a wizard page from the carried data and the step's title, and asks NavigationService what
 * the button should say and which route follows; either setter raises the same signal, so the
 * label is read again.
 */
#include "PlaceholderStepState.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "NavigationService.h"
#include "ui/MessageBar.h"
#include "WizardData.h"

using namespace Qt::StringLiterals;

PlaceholderStepState::PlaceholderStepState(QObject* parent) : QObject(parent) {}

void PlaceholderStepState::setWizard(const QVariant& wizard)
{
    m_wizard = WizardData::fromVariant(wizard);
    emit changed();
}

void PlaceholderStepState::setStepTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

QString PlaceholderStepState::forwardLabel() const
{
    return NavigationService::isLastScreen(m_title, m_wizard.selectedOptions) ? u"Generate Dossier"_s
                                                                              : u"Continue"_s;
}

void PlaceholderStepState::goForward()
{
    const std::optional<PageRoute> route = NavigationService::getNextScreenRoute(m_title, m_wizard);
    RootNavigator* nav = ScreenGuard::navigatorOf(this);
    // A press does nothing when there is no following route or no navigator; an AppException from
    // the push is logged and shown instead of leaving the slot.
    if (!route || !nav)
        return;
    try {
        nav->push(route->page, route->properties);
    } catch (const AppException& e) {
        qCWarning(lcBriefing).noquote() << e.message();
        MessageBar::instance()->showError(e.message());
    }
}

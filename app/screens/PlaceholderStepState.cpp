/*
 * Moves a wizard forward from a step known by its title. The title and the wizard's data together
 * decide the button's label and the next route, both worked out by NavigationService, so the two
 * must be set before goForward() can find its way.
 */
#include "PlaceholderStepState.h"

#include "screens/WizardSummaryState.h"
#include "services/AppException.h"
#include "services/NavigationService.h"
#include "views/MessageBar.h"
#include "views/RootNavigator.h"

#include <cstdio>

PlaceholderStepState::PlaceholderStepState(QObject* parent) : QObject(parent) {}

void PlaceholderStepState::setWizard(const QVariant& wizard)
{
    m_wizard = WizardSummaryState::wizardFrom(wizard);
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
    return NavigationService::isLastScreen(m_title, m_wizard.selectedOptions) ? u"Generate Dossier"_qs
                                                                              : u"Continue"_qs;
}

void PlaceholderStepState::goForward()
{
    // No following route, or no navigator, leaves the user on this step.
    const std::optional<PageRoute> route = NavigationService::getNextScreenRoute(m_title, m_wizard);
    RootNavigator* nav = RootNavigator::root();
    if (!route || !nav)
        return;
    try {
        nav->push(route->page, route->properties);
    } catch (const AppException& e) {
        // The message goes to the console as well as the message bar, and is flushed at once.
        std::printf("[Wizard] %s\n", qPrintable(e.message()));
        std::fflush(stdout);
        MessageBar::instance()->showError(e.message());
    }
}

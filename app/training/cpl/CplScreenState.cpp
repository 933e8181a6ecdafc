/*
 * Opens two training pages without construction values and picks one of two tile widths from the
 * space available.
 */
#include "CplScreenState.h"

#include "core/Logging.h"
#include "navigation/Navigation.h"

void CplScreenState::openQcm()
{
    pushPage(this, Page::QcmCategory, {}, lcTraining);
}

void CplScreenState::openQr()
{
    pushPage(this, Page::Qr, {}, lcTraining);
}

int CplScreenState::tileWidth(double availableWidth)
{
    return availableWidth >= 1100 ? 360 : 300;
}

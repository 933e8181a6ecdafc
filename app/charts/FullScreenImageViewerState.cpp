/*
 * Derives the zoom bounds from the view and image sizes on every read, so they follow whichever
 * size was set last.
 */
#include "FullScreenImageViewerState.h"

#include <algorithm>

void FullScreenImageViewerState::setViewSize(const QSizeF& size)
{
    if (size == m_view)
        return;
    m_view = size;
    emit changed();
}

void FullScreenImageViewerState::setImageSize(const QSizeF& size)
{
    if (size == m_image)
        return;
    m_image = size;
    emit changed();
}

bool FullScreenImageViewerState::known() const
{
    return m_view.width() > 0 && m_view.height() > 0 && m_image.width() > 0 && m_image.height() > 0;
}

qreal FullScreenImageViewerState::minScale() const
{
    if (!known())
        return 1;
    // A 1000 x 500 view and a 2000 x 2000 image give min(0.5, 0.25) = 0.25.
    return std::min(m_view.width() / m_image.width(), m_view.height() / m_image.height());
}

qreal FullScreenImageViewerState::maxScale() const
{
    if (!known())
        return 1;
    // The same sizes give 2 * max(0.5, 0.25) = 1.
    return 2 * std::max(m_view.width() / m_image.width(), m_view.height() / m_image.height());
}

qreal FullScreenImageViewerState::clamped(qreal scale) const
{
    // std::clamp needs a lower bound no greater than the upper one; while a size is unknown both
    // are 1.
    return std::clamp(scale, minScale(), maxScale());
}

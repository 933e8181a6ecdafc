/*
 * Keeps the replaceable clock and the pause length in process-wide variables; giving setNow an
 * empty function brings the system clock back.
 */
#include "ExamClock.h"

namespace {
std::function<QDateTime()> s_now;
int s_delay = 2000;
} // namespace

namespace ExamClock {

std::unique_ptr<TickSource> makeTicks()
{
    return Ticks::make(std::chrono::seconds(1));
}

QDateTime now()
{
    return s_now ? s_now() : QDateTime::currentDateTime();
}

void setNow(std::function<QDateTime()> now)
{
    s_now = std::move(now);
}

int advanceDelayMs()
{
    return s_delay;
}

void setAdvanceDelayMs(int ms)
{
    s_delay = ms;
}

} // namespace ExamClock

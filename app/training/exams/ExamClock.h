#pragma once
#include <QDateTime>
#include <functional>
#include <memory>

#include "platform/TickSource.h"

// What the run screens take their time from; tests put their own.
namespace ExamClock {
// The exam's beat: once a second, from the program's tick sources (Ticks).
std::unique_ptr<TickSource> makeTicks();
QDateTime now();
void setNow(std::function<QDateTime()> now);
// The pause between an exam answer and the next question (2 s).
int advanceDelayMs();
void setAdvanceDelayMs(int ms);
} // namespace ExamClock

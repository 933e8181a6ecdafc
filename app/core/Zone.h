#pragma once
#include <QCoroTask>
#include <exception>

// The guarded zone: every asynchronous step of the application runs in it, and an error that
// escapes one is written to the error log under "Zone" while the program keeps running.
namespace Zone {

void report(std::exception_ptr error);

// Runs a task to its end without anybody awaiting it.
void spawn(QCoro::Task<> task);

} // namespace Zone

/*
 * Polls a condition, serving pending events for up to about 5 ms between checks; the condition
 * comes before the clock, so a zero bound still tests it once.
 */
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace testing_support {

bool waitUntil(const std::function<bool()>& done)
{
    return waitUntil(done, 60.0);
}

bool waitUntil(const std::function<bool()>& done, double seconds)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (double(waited.elapsed()) > seconds * 1000.0)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace testing_support

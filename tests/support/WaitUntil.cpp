#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace testing_support {

bool waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace testing_support

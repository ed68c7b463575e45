#pragma once

#include <QStringList>

namespace testing_support {

// The names of the analytics events logged so far in this test process (the shared
// analytics session is started in the test home on first use).
QStringList analyticsEvents();

}  // namespace testing_support

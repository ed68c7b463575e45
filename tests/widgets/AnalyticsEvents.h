#pragma once

#include <QStringList>

namespace widgets_test {

// The names of the analytics events logged so far in this test process (the shared
// analytics session is started in the test home on first use).
QStringList analyticsEvents();

}  // namespace widgets_test

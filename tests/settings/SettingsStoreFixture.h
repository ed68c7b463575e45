#pragma once

#include "platform/defaults/UserDefaults.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>

// A settings store of its own for each test, so no test sees another's values.
class SettingsStoreFixture : public testing::Test {
protected:
    testing_support::ScratchDir dir;
    platform::UserDefaults store{dir.filePath(QStringLiteral("settings.conf"))};
};

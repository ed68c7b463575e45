/*
 * Makes each scratch folder under the home named by MORVIK_TEST_HOME, read at each call.
 */
#include "support/TestDirs.h"

#include <QDir>

namespace testing_support {

QString testHome()
{
    return qEnvironmentVariable("MORVIK_TEST_HOME");
}

ScratchDir::ScratchDir() : m_dir(QDir(testHome()).filePath(QStringLiteral("scratch-XXXXXX"))) {}

}  // namespace testing_support

/*
 * Checks how the system version and model name are taken from text files, and what replaces them
 * when a file is missing or holds nothing useful. Each case writes its own scratch file and passes
 * the path in, so results do not depend on the machine, apart from the kernel version used as a
 * fallback.
 */
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "support/TestDirs.h"

#include <QFile>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace {

class DeviceInfo : public ::testing::Test {
protected:
    // The counter gives each call a new file name, so several files can exist within one test. The
    // QFile closes on return, which puts the contents on disk before they are read.
    QString fileWith(const char* contents)
    {
        const QString path = dir.filePath(QStringLiteral("file-%1").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
    QString missing() const { return dir.filePath(QStringLiteral("missing")); }

    testing_support::ScratchDir dir;
    int files = 0;
};

TEST_F(DeviceInfo, SystemVersionPrefersThePrettyName)
{
    // PRETTY_NAME wins, then VERSION_ID. Single or double quotes are stripped, and an empty
    // PRETTY_NAME counts as absent, so the last case gives "7".
    const struct {
        const char* contents;
        const char* expected;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"ID=arch\nPRETTY_NAME='Arch Linux'\n", "Arch Linux"},
        {"ID=minimal\nVERSION_ID=3.19.1\n", "3.19.1"},
        {"ID=odd\nPRETTY_NAME=\"\"\nVERSION_ID=\"7\"\n", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents);
        EXPECT_EQ(platform::device::systemVersion(fileWith(c.contents)), QString::fromLatin1(c.expected));
    }
}

TEST_F(DeviceInfo, SystemVersionFallsBackToTheKernelWithALogLine)
{
    for (const QString& path : {missing(), fileWith("ID=nothing-useful\n")}) {
        // A new capture for each path shows that each fallback logs its own line.
        platform::LogCapture capture;
        EXPECT_EQ(platform::device::systemVersion(path), QSysInfo::kernelVersion());
        EXPECT_EQ(capture.lines().size(), 1);
    }
}

TEST_F(DeviceInfo, ModelNameComesFromTheFirmwareElsePC)
{
    EXPECT_EQ(platform::device::modelName(fileWith("ThinkPad X1 Carbon Gen 9\n")),
              QStringLiteral("ThinkPad X1 Carbon Gen 9"));
    // A file holding only white space is treated like a missing one.
    for (const QString& path : {missing(), fileWith(" \n")}) {
        platform::LogCapture capture;
        EXPECT_EQ(platform::device::modelName(path), QStringLiteral("PC"));
        EXPECT_EQ(capture.lines().size(), 1);
    }
}

}  // namespace

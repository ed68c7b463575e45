/*
 * Makes store files on disk for the tests: plain noise, a sound store written through the app's
 * own ProjectStoreStack, and two stores damaged after the fact. The damaging helpers first call
 * writeStore, whose stack is destroyed on return, and then change the finished file directly.
 * Noise comes from fixed seeds, so repeated runs get the same bytes.
 */
#include "DamagedStores.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"

namespace store_files {
namespace {

QByteArray noise(qint64 size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

}  // namespace

void writeRandomBytes(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(noise(4096, 11));
}

void writeStore(const QString& path, int frames)
{
    ProjectStoreStack stack(path);
    platform::store::ManagedObjectContext& context = *stack.managedObjectContext();
    ProjectRecord* project = ProjectRecord::insertNew(context);
    project->setTitle(QStringLiteral("My Time Lapse"));
    project->setDirectory(QStringLiteral("Projects/t"));
    project->setTimestamp(QDateTime::currentDateTime());
    project->setResolution(QStringLiteral("480p"));
    for (int i = 1; i <= frames; ++i) {
        FrameRecord* frame = FrameRecord::insertNew(context);
        frame->setFilename(QStringLiteral("Image%1.jpg").arg(i));
        frame->setFilepath(QStringLiteral("Projects/t/Image%1.jpg").arg(i));
        frame->setTimestamp(QDateTime::currentDateTime());
        frame->setProject(project);
    }
    ASSERT_TRUE(context.save());
}

void writeTruncatedStore(const QString& path)
{
    writeStore(path, 500);
    QFile file(path);
    // The cut ignores page boundaries and keeps the start of the file, header included.
    ASSERT_TRUE(file.resize(file.size() / 2));
}

void writeStoreDamagedPastItsSchema(const QString& path)
{
    writeStore(path, 500);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(18);
    // The page size is stored high byte first: 0x10 and 0x00 give 16 << 8 = 4096. The format
    // writes 65536 as 1, since it does not fit in two bytes.
    const quint32 sizeField = (quint32(quint8(header[16])) << 8) | quint8(header[17]);
    const qint64 pageSize = sizeField == 1 ? 65536 : sizeField;
    ASSERT_GT(file.size(), 3 * pageSize);
    // Writing starts at the second page and fills exactly what is left, so the length stays the
    // same.
    file.seek(pageSize);
    file.write(noise(file.size() - pageSize, 5));
}

}  // namespace store_files

// A separate process over the project store, for the tests that need one to end
// (by the store's own fatal exit, or killed mid-capture).
//   store_child open <path>      builds the stack, prints "opened"
//   store_child capture <path>   saves frame after frame, printing the count after each save
#include <QDateTime>
#include <QString>
#include <cstdio>
#include <cstring>

#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"

namespace {

int capture(ProjectStoreStack& stack)
{
    platform::store::ManagedObjectContext& context = *stack.managedObjectContext();
    ProjectRecord* project = ProjectRecord::insertNew(context);
    project->setTitle(QStringLiteral("My Time Lapse"));
    project->setDirectory(QStringLiteral("Projects/crash"));
    project->setTimestamp(QDateTime::currentDateTime());
    project->setResolution(QStringLiteral("360p"));
    if (!context.save())
        return 2;
    for (int i = 1;; ++i) {
        FrameRecord* frame = FrameRecord::insertNew(context);
        frame->setFilename(QStringLiteral("Image%1.jpg").arg(i));
        frame->setFilepath(QStringLiteral("Projects/crash/Image%1.jpg").arg(i));
        frame->setTimestamp(QDateTime::currentDateTime());
        frame->setProject(project);
        if (!context.save())
            return 2;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 64;
    ProjectStoreStack stack(QString::fromLocal8Bit(argv[2]));
    if (std::strcmp(argv[1], "capture") == 0)
        return capture(stack);
    stack.managedObjectContext();
    std::printf("opened\n");
    return 0;
}
